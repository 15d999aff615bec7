#include "vistrel/dialogs/GimbalCtrlPanel.h"

#include "cloud/DevActionToServer.h"
#include "comm/GlobalParams.h"
#include "resources/ResourceSets.h"
#include "ui_GimbalCtrlPanel.h"
#include "uicomm/DialogKeys.h"
#include "uicomm/MsgInfoUi.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/dialogs/GestureZoomRatio.h"
#include "vistrel/dialogs/ZoomFactorScale.h"
#include "vistrel/widgets/DialogCamera.h"
#include "vistrel/widgets/DirectionHandler.h"
#include "vistrel/widgets/ModalRun.h"
#include "vistrel/widgets/NotResponding.h"
#include "vistrel/widgets/SendThrottle.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QtDebug>

#include <cmath>

using vexa::pc::ZoomFactorScale;

namespace {

const QRect kPadGeometry(160, 110, 200, 200);
constexpr int kPadDiameter = 180;
constexpr int kKnobDiameter = 44;

// The recommended range of a start-up position, in hundredths of a degree.
constexpr int kPitchLimit = 6000;
constexpr int kPanLimit = 12800;
// The pan is shown so that its limit reads as 130 degrees.
constexpr double kPanShownAtLimit = 130.0;

// Value changes of the zoom slider reach the camera at most every 100 ms; the time belongs to
// the slider's handler, not to one dialog.
vexa::pc::SendThrottle& zoomThrottle()
{
    static vexa::pc::SendThrottle throttle(100);
    return throttle;
}

QString numberText(double value)
{
    return QString::number(value, 'g', 3);
}

}  // namespace

GimbalCtrlPanel::GimbalCtrlPanel(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::GimbalCtrlPanel>())
    , run(std::make_unique<ModalRun>(this))
    , m_camera(new DialogCamera(this))
{
    vexa::pc::initResourceSets();
    ui->setupUi(this);
    connect(m_camera, &DialogCamera::left, this, &GimbalCtrlPanel::endRun);
    dirPad = QSharedPointer<DirectionHandler>::create(kPadGeometry, this);
    dirPad->setBgDiameter(kPadDiameter);
    dirPad->setSliderDiameter(kKnobDiameter);
    dirPad->show();
    connect(dirPad.data(), &DirectionHandler::ctrlRef, this, &GimbalCtrlPanel::onGimbalCtrlRef);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    DialogKeys::makeReachable(ui->pbInitPosCancel);
    DialogKeys::makeReachable(ui->pbInitPosDone);
    placeIconButtons();
}

GimbalCtrlPanel::~GimbalCtrlPanel()
{
    if (isVisible())
        close();
}

GimbalCtrlPanel::Camera GimbalCtrlPanel::findCamera() const
{
    return m_camera->findOr(curDevSn);
}

QString GimbalCtrlPanel::cameraSn() const
{
    return m_camera->snOr(curDevSn);
}

// ---- The modal run

int GimbalCtrlPanel::exec()
{
    if (run->isRunning()) {
        run->raiseWindow();
        return 0;
    }
    emit zoomFactor(true);
    const Camera camera = findCamera();
    if (!camera) {
        emit zoomFactor(false);
        return 0;
    }
    m_camera->bind(curDevSn);
    is4K = camera->is4K();
    is4KPortrait = ZoomFactorScale::portrait(*camera);
    // Without the stored position the dialog would offer a zoom the camera never told.
    if (!readBootZoom(*camera)) {
        m_camera->release();
        hide();
        emit zoomFactor(false);
        NotResponding::tell(parentWidget());
        return 0;
    }
    const int position = ZoomFactorScale::positionOf(bootZoomRatio);
    if (position == ui->slZoom->value())
        ZoomFactorScale::preview(*camera, position / 100.0 + 1.0);
    else
        ui->slZoom->setValue(position);
    if (!run->exec())
        return 0;
    m_camera->release();
    emit zoomFactor(false);
    return 0;
}

bool GimbalCtrlPanel::readBootZoom(vexa::pc::UvcDevice& camera)
{
    float x = 0;
    float y = 0;
    float z = 0;
    float zoom = 0;
    if (camera.aiGetGimbalBootPos(x, y, z, zoom) != 0)
        return false;
    bootZoom = zoom;
    const double ratio = ZoomFactorScale::ratioOf(bootZoom, is4K, is4KPortrait);
    if (std::isnan(ratio)) {
        ui->lbZoomValue->setText(ZoomFactorScale::fallbackLabel());
        bootZoom = 1.0f;
        bootZoomRatio = 1.0f;
        return true;
    }
    ui->lbZoomValue->setText(ZoomFactorScale::label(bootZoom));
    bootZoomRatio = static_cast<float>(ratio);
    return true;
}

void GimbalCtrlPanel::endRun()
{
    run->end();
    hide();
}

void GimbalCtrlPanel::keyPressEvent(QKeyEvent* event)
{
    if (!DialogKeys::handle(event, ui->pbInitPosDone, ui->pbInitPosCancel))
        QWidget::keyPressEvent(event);
}

void GimbalCtrlPanel::closeEvent(QCloseEvent* event)
{
    run->end();
    QWidget::closeEvent(event);
}

// ---- Steering and the gimbal buttons

void GimbalCtrlPanel::onGimbalCtrlRef(double y, double z, bool first_press)
{
    const double k = vexa::pc::GlobalParams::get().ctrl_speed_ref;
    const Camera camera = findCamera();
    if (!camera)
        return;
    // The user steers: tracking would fight the pad.
    if (first_press)
        camera->aiSetEnabled(false);
    camera->aiGimbalSpeedCtrl(y * k, z * k);
    if (y * k == 0.0 && z * k == 0.0)
        camera->aiSetEnabled(true);
}

void GimbalCtrlPanel::on_pbGimbalResetZero_clicked()
{
    const Camera camera = findCamera();
    if (!camera)
        return;
    camera->aiSetTargetSelect(false);
    camera->gimbalReset();
    vexa::pc::devActionToServer(cameraSn(), vexa::pc::ActionResetGimbalZero,
                                vexa::pc::ActionSourceMouse, QString(), false);
}

void GimbalCtrlPanel::on_pbInitialReset_clicked()
{
    if (const Camera camera = findCamera()) {
        camera->aiTrgGimbalBootPos();
        vexa::pc::devActionToServer(cameraSn(), vexa::pc::ActionResetGimbalInit,
                                    vexa::pc::ActionSourceMouse, QString(), false);
    }
    showBootZoom();
}

void GimbalCtrlPanel::showBootZoom()
{
    const QSignalBlocker blocker(ui->slZoom);
    ui->lbZoomValue->setText(ZoomFactorScale::label(bootZoom));
    ui->slZoom->setValue(ZoomFactorScale::positionOf(bootZoomRatio));
}

void GimbalCtrlPanel::on_pbInitialResetHelp_clicked()
{
    MsgInfoUi box(parentWidget());
    box.setTitle(tr("Tips"));
    box.setText(tr("Zero: Reset the gimbal to the center position\n\n"
                   "Initial: Reset the gimbal to the initial position"));
    box.setButtonText(QMessageBox::Yes, tr("Yes"));
    box.exec();
}

// ---- Done and Cancel

void GimbalCtrlPanel::on_pbInitPosDone_clicked()
{
    const Camera camera = findCamera();
    if (!camera) {
        endRun();
        return;
    }
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    if (camera->gimbalGetAttitudeInfo(x, y, z) != 0) {
        // Without the attitude there is nothing to check or store; the user may try again.
        qWarning() << "Initial position not stored: the gimbal attitude could not be read";
        NotResponding::tell(this);
        return;
    }
    if (y < -kPitchLimit || y > kPitchLimit) {
        refuse(tr("The current pitch axis is at "), y / 100.0);
        return;
    }
    if (z < -kPanLimit || z > kPanLimit) {
        refuse(tr("The current pan axis is at "), z * kPanShownAtLimit / kPanLimit);
        return;
    }
    storePosition(*camera, x, y, z);
}

void GimbalCtrlPanel::refuse(const QString& axisText, double shownValue)
{
    MsgInfoUi box(this);
    box.setText(axisText + numberText(shownValue)
                + tr("° and the initial addition is failed, which is beyond the recommended "
                     "range. Please add a initial position within ±130° of the pan axis and "
                     "±60° of the pitch axis."));
    // Nothing follows the message: the handler ends whatever happened meanwhile.
    box.exec();
}

void GimbalCtrlPanel::storePosition(vexa::pc::UvcDevice& camera, int16_t x, int16_t y, int16_t z)
{
    const double read = camera.cameraGetZoomRatio();
    if (read < 0.0) {
        qWarning() << "Initial position not stored: the zoom could not be read";
        NotResponding::tell(this);
        return;
    }
    const double ratio = vexa::pc::GestureZoomRatio::clampedRatio(read);
    // The portrait byte as the camera reports it now, not as the dialog opened.
    const auto factor = static_cast<float>(
        ZoomFactorScale::shownFactor(ratio, camera.is4K(), ZoomFactorScale::portrait(camera)));
    camera.aiSetGimbalBootPos(x / 100.0f, y / 100.0f, z / 100.0f, factor);
    vexa::pc::devActionToServer(cameraSn(), vexa::pc::ActionSetInitBootPosition,
                                vexa::pc::ActionSourceMouse, QString(), true, z / 100.0f,
                                y / 100.0f, factor);
    endRun();
    ZoomFactorScale::countFunction(camera, QStringLiteral("Initial Position"));
}

void GimbalCtrlPanel::on_pbInitPosCancel_clicked()
{
    const QString sn = cameraSn();
    endRun();
    vexa::pc::devActionToServer(sn, vexa::pc::ActionSetInitBootPosition,
                                vexa::pc::ActionSourceMouse, QString(), false);
}

// ---- The zoom slider

void GimbalCtrlPanel::showRatio(vexa::pc::UvcDevice& camera, double ratio)
{
    // Read from the camera at each event: the screen mode may have changed since exec.
    ui->lbZoomValue->setText(ZoomFactorScale::label(
        ZoomFactorScale::shownFactor(ratio, camera.is4K(), ZoomFactorScale::portrait(camera))));
}

void GimbalCtrlPanel::on_slZoom_sliderPressed()
{
    const Camera camera = findCamera();
    if (!camera)
        return;
    const double ratio = ui->slZoom->value() / 100.0 + 1.0;
    showRatio(*camera, ratio);
    ZoomFactorScale::preview(*camera, ratio);
}

void GimbalCtrlPanel::on_slZoom_sliderReleased()
{
    on_slZoom_sliderPressed();
}

void GimbalCtrlPanel::on_slZoom_sliderMoved(int) {}

void GimbalCtrlPanel::on_slZoom_valueChanged(int value)
{
    const Camera camera = findCamera();
    if (!camera)
        return;
    const double ratio = value / 100.0 + 1.0;
    showRatio(*camera, ratio);
    if (zoomThrottle().admit())
        ZoomFactorScale::preview(*camera, ratio);
}

// ---- Texts

void GimbalCtrlPanel::placeIconButtons()
{
    QLabel* title = ui->lbInitialPosition;
    title->ensurePolished();
    const int textWidth = title->fontMetrics().horizontalAdvance(title->text());
    const int afterText = title->x() + title->width() / 2 + textWidth / 2;
    ui->pbInitialReset->move(afterText + 4, 21);
    ui->pbInitialResetHelp->move(afterText + 34, 22);
}

void GimbalCtrlPanel::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange) {
        QWidget::changeEvent(event);
        return;
    }
    ui->retranslateUi(this);
    placeIconButtons();
}
