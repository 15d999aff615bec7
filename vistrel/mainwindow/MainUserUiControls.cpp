// Zoom slider, AI target lock, gimbal reset and steering of the current camera.
#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "cloud/DevActionToServer.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/mainwindow/ZoomScale.h"
#include "vistrel/widgets/DirectionHandler.h"

#include <QElapsedTimer>
#include <QScopeGuard>

using vexa::pc::GlobalParams;
using vexa::pc::ZoomScale;

namespace {

constexpr int kZoomCmdIntervalMs = 100;
constexpr int16_t kZoomSpeed = 100;
constexpr int kZoomMethodStandard = 0;

enum AiTrackingType : int { AiUnlock = 0, AiLock = 1, AiToggle = 2 };

}  // namespace

qint64 MainUserUi::monotonicMs()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

void MainUserUi::showZoomText(int position)
{
    ui->lbZoomValue->setText(ZoomScale::positionText(position, camera.is4K, camera.is4KPortrait));
}

// A zoom the user holds (the slider dragged, a zoom key held) belongs to the camera it began
// on: after a selection change its further steps go to no camera.
bool MainUserUi::zoomHeldElsewhere() const
{
    return !m_zoomHoldSn.isEmpty() && m_zoomHoldSn != camera.sn;
}

void MainUserUi::sendSliderZoom()
{
    const DevicePtr device = camera.device();
    if (!device || zoomHeldElsewhere())
        return;
    device->cameraSetZoomRatio(ZoomScale::ratioOfPosition(ui->slZoom->value()), kZoomSpeed,
                               kZoomMethodStandard);
    zoomIgnoreCount = -3;
}

void MainUserUi::on_slZoom_sliderPressed()
{
    m_zoomHoldSn = camera.sn;
    showZoomText(ui->slZoom->sliderPosition());
    sendSliderZoom();
}

void MainUserUi::on_slZoom_sliderMoved(int value)
{
    showZoomText(value);
}

// The release always sends the final position, which the throttle of value changes may
// have held back.
void MainUserUi::on_slZoom_sliderReleased()
{
    showZoomText(ui->slZoom->sliderPosition());
    const auto endHold = qScopeGuard([this] { m_zoomHoldSn.clear(); });
    if (!camera.device() || zoomHeldElsewhere())
        return;
    sendSliderZoom();
    zoomReportSource = vexa::pc::ActionSourceMouse;
}

void MainUserUi::on_slZoom_valueChanged(int value)
{
    showZoomText(value);
    if (videoCfgOpened || zoomFromDevice) {
        zoomFromDevice = false;
        return;
    }
    const DevicePtr device = camera.device();
    if (!device || zoomHeldElsewhere())
        return;
    const qint64 now = monotonicMs();
    if (m_lastZoomCmdMs == 0 || now - m_lastZoomCmdMs >= kZoomCmdIntervalMs) {
        device->cameraSetZoomRatio(ZoomScale::ratioOfPosition(value), kZoomSpeed,
                                   kZoomMethodStandard);
        m_lastZoomCmdMs = now;
    }
    zoomIgnoreCount = -3;
    if (zoomReportSource == vexa::pc::ActionSourceNone)
        zoomReportSource = vexa::pc::ActionSourceMouse;
}

void MainUserUi::onZoomFactorAction(bool action)
{
    if (action) {
        zoomFactorActive = true;
        m_savedZoomFactor = ui->slZoom->value() / 100.0f + 1.0f;
        m_savedZoomSn = camera.sn;
        return;
    }
    zoomFactorActive = false;
    // The zoom saved belongs to the camera current when the dialog opened, not to another.
    const DevicePtr device = camera.device();
    if (device && camera.sn == m_savedZoomSn)
        device->cameraSetZoomRatio(m_savedZoomFactor, kZoomSpeed, kZoomMethodStandard);
    zoomIgnoreCount = -3;
}

bool MainUserUi::aiTracking(int type)
{
    const DevicePtr device = camera.device();
    if (!device)
        return false;
    const bool showsLock = ui->pbAiTracking->text() == tr("Tap Lock");
    bool lock;
    if (type == AiToggle)
        lock = showsLock;
    else if (type == AiLock && showsLock)
        lock = true;
    else if (type == AiUnlock && ui->pbAiTracking->text() == tr("Tap Unlock"))
        lock = false;
    else
        return true;
    // The button shows the camera's lock: a refused or lost request leaves it as it was.
    if (device->aiSetTargetSelect(lock) != 0)
        return false;
    showAiLock(lock);
    return true;
}

void MainUserUi::on_pbAiTracking_clicked()
{
    // A tap the camera refused changed nothing to report.
    if (!aiTracking(AiToggle))
        return;
    const bool locked = ui->pbAiTracking->text() == tr("Tap Unlock");
    vexa::pc::devActionToServer(camera.sn, vexa::pc::ActionTrackingTapped,
                                static_cast<vexa::pc::ActionSourceType>(actionSource), QString(),
                                locked);
}

void MainUserUi::on_pbGimbalReset_clicked()
{
    const DevicePtr device = camera.device();
    if (!device)
        return;
    device->aiTrgGimbalBootPos();
    vexa::pc::devActionToServer(camera.sn, vexa::pc::ActionGimbalReset,
                                static_cast<vexa::pc::ActionSourceType>(actionSource));
}

// AI following pauses while the user steers and resumes with the stop that ends the movement.
void MainUserUi::onGimbalCtrlRef(double y, double z, bool first_press)
{
    const double factor = GlobalParams::get().ctrl_speed_ref;
    if (m_gimbalMovement.report(camera.sn, y * factor, z * factor, first_press)
        != GimbalMovement::Stopped)
        return;
    if (gimbalReportCount < 31)
        gimbalReportCount = 1;
    else if (gimbalReportCount <= 60)
        gimbalReportCount = 31;
    else
        gimbalReportCount = 61;
}

// The pad ends as its release would: the stop and the AI resume go to the camera the movement
// began on. A held zoom keeps its camera until its release, so that the rest of it goes
// nowhere.
void MainUserUi::endHeldMovements()
{
    directionHandler->release();
    m_gimbalMovement.end();
}

// The press is lost when a modal window blocks this one or the application loses the
// keyboard: neither a mouse release nor a key-up can reach the window then. Keys grabbed
// from the X server still report their release.
void MainUserUi::pressLost()
{
    if (directionHandler->heldByMouse() || (directionHandler->held() && m_padKeyLocal))
        endHeldMovements();
    m_zoomHoldSn.clear();
}

void MainUserUi::onOpenVideoCfg(bool action)
{
    videoCfgOpened = action;
}

void MainUserUi::showAiLock(bool locked)
{
    m_aiLockShown = locked;
    ui->pbAiTracking->setText(locked ? tr("Tap Unlock") : tr("Tap Lock"));
}
