#include "vistrel/dialogs/ZoomCtrlPanel.h"

#include "cloud/DevActionToServer.h"
#include "resources/ResourceSets.h"
#include "ui_ZoomCtrlPanel.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/dialogs/ZoomFactorScale.h"
#include "vistrel/widgets/DialogCamera.h"
#include "vistrel/widgets/ModalRun.h"

#include <QCloseEvent>

using vexa::pc::ZoomFactorScale;

ZoomCtrlPanel::ZoomCtrlPanel(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ZoomCtrlPanel>())
    , run(std::make_unique<ModalRun>(this))
    , m_camera(new DialogCamera(this))
{
    vexa::pc::initResourceSets();
    m_ui->setupUi(this);
    connect(m_camera, &DialogCamera::left, this, &ZoomCtrlPanel::endRun);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

ZoomCtrlPanel::~ZoomCtrlPanel()
{
    if (isVisible())
        close();
}

ZoomCtrlPanel::Camera ZoomCtrlPanel::findCamera() const
{
    return m_camera->findOr(curDevSn);
}

QString ZoomCtrlPanel::cameraSn() const
{
    return m_camera->snOr(curDevSn);
}

int ZoomCtrlPanel::exec()
{
    if (run->isRunning()) {
        run->raiseWindow();
        return 0;
    }
    emit zoomFactor(true);
    if (const auto camera = findCamera()) {
        is4K = camera->is4K();
        is4KPortrait = ZoomFactorScale::portrait(*camera);
        m_camera->bind(curDevSn);
    }
    int position = 0;
    // Written so that NaN takes the fallback too.
    if (zoomRatio >= 1.0f && zoomRatio <= 2.0f) {
        showRatio(zoomRatio);
        position = ZoomFactorScale::positionOf(zoomRatio);
    } else {
        m_ui->lbZoomValue->setText(ZoomFactorScale::fallbackLabel());
    }
    // The panel previewed the stored factor already: only a change of position sends.
    m_ui->slZoom->setValue(position);
    if (!run->exec())
        return 0;
    m_camera->release();
    emit zoomFactor(false);
    return 0;
}

void ZoomCtrlPanel::showRatio(double ratio)
{
    m_ui->lbZoomValue->setText(
        ZoomFactorScale::label(ZoomFactorScale::shownFactor(ratio, is4K, is4KPortrait)));
}

void ZoomCtrlPanel::sendRatio(double ratio)
{
    if (const auto camera = findCamera())
        ZoomFactorScale::preview(*camera, ratio);
}

void ZoomCtrlPanel::endRun()
{
    run->end();
    hide();
}

void ZoomCtrlPanel::on_pbZoomCancel_clicked()
{
    endRun();
}

void ZoomCtrlPanel::on_pbZoomDone_clicked()
{
    const auto camera = findCamera();
    const QString sn = cameraSn();
    float factor = 0.0f;
    if (camera) {
        factor = m_ui->slZoom->value() / 100.0f * ZoomFactorScale::spread(is4K, is4KPortrait)
                 + 1.0f;
        camera->aiSetGestureZoomFactor(factor);
    }
    endRun();
    if (camera) {
        vexa::pc::devActionToServer(sn, vexa::pc::ActionSetGestureZoomingRatio,
                                    vexa::pc::ActionSourceMouse, QString(), factor);
        ZoomFactorScale::countFunction(*camera, QStringLiteral("Zoom Factor"));
    }
}

void ZoomCtrlPanel::on_slZoom_sliderPressed()
{
    const double ratio = m_ui->slZoom->value() / 100.0 + 1.0;
    showRatio(ratio);
    sendRatio(ratio);
}

void ZoomCtrlPanel::on_slZoom_sliderReleased()
{
    on_slZoom_sliderPressed();
}

void ZoomCtrlPanel::on_slZoom_sliderMoved(int value)
{
    showRatio(1.0 + value / 100.0);
}

// Every change previews: the camera follows the slider step by step.
void ZoomCtrlPanel::on_slZoom_valueChanged(int value)
{
    const double ratio = 1.0 + value / 100.0;
    showRatio(ratio);
    sendRatio(ratio);
}

void ZoomCtrlPanel::closeEvent(QCloseEvent* event)
{
    run->end();
    QWidget::closeEvent(event);
}

void ZoomCtrlPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Gesture Control-Zoom Factor"));
        m_ui->lbZoom->setText(tr("Gesture Control-Zoom Factor"));
        m_ui->pbZoomCancel->setText(tr("Cancel"));
        m_ui->pbZoomDone->setText(tr("Done"));
    } else {
        QWidget::changeEvent(event);
    }
}
