// Zoom slider, AI target lock, gimbal reset and steering of the current camera.
#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "cloud/DevActionToServer.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/mainwindow/ZoomScale.h"

#include <QElapsedTimer>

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

void MainUserUi::sendSliderZoom()
{
    const DevicePtr device = camera.device();
    if (!device)
        return;
    device->cameraSetZoomRatio(ZoomScale::ratioOfPosition(ui->slZoom->value()), kZoomSpeed,
                               kZoomMethodStandard);
    zoomIgnoreCount = -3;
}

void MainUserUi::on_slZoom_sliderPressed()
{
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
    if (!camera.device())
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
    if (!device)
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
    showAiLock(lock);
    device->aiSetTargetSelect(lock);
    return true;
}

void MainUserUi::on_pbAiTracking_clicked()
{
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

// AI following pauses while the user steers and resumes on the stop the pad sends at release.
void MainUserUi::onGimbalCtrlRef(double y, double z, bool first_press)
{
    const double factor = GlobalParams::get().ctrl_speed_ref;
    const DevicePtr device = camera.device();
    if (!device)
        return;
    y *= factor;
    z *= factor;
    if (first_press) {
        device->aiSetEnabled(false);
        m_gimbalSteering = true;
        device->aiGimbalSpeedCtrl(y, z);
    } else if (m_gimbalSteering) {
        device->aiGimbalSpeedCtrl(y, z);
    }
    if (y != 0.0 || z != 0.0)
        return;
    if (m_gimbalSteering) {
        device->aiSetEnabled(true);
        if (gimbalReportCount < 31)
            gimbalReportCount = 1;
        else if (gimbalReportCount <= 60)
            gimbalReportCount = 31;
        else
            gimbalReportCount = 61;
    }
    m_gimbalSteering = false;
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
