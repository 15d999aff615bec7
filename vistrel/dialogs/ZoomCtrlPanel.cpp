#include "vistrel/dialogs/ZoomCtrlPanel.h"

#include "cloud/DevActionToServer.h"
#include "resources/ResourceSets.h"
#include "ui_ZoomCtrlPanel.h"
#include "uicomm/DialogKeys.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "vistrel/dialogs/ZoomFactorScale.h"
#include "vistrel/widgets/ModalRun.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

using vexa::pc::ZoomFactorScale;

ZoomCtrlPanel::ZoomCtrlPanel(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ZoomCtrlPanel>())
    , run(std::make_unique<ModalRun>(this))
{
    vexa::pc::initResourceSets();
    m_ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    DialogKeys::makeReachable(m_ui->pbZoomCancel);
    DialogKeys::makeReachable(m_ui->pbZoomDone);
}

ZoomCtrlPanel::~ZoomCtrlPanel()
{
    if (isVisible())
        close();
}

int ZoomCtrlPanel::exec()
{
    if (run->isRunning()) {
        run->raiseWindow();
        return 0;
    }
    emit zoomFactor(true);
    if (const auto camera = vexa::pc::UvcDevices::get().getDevBySn(curDevSn)) {
        is4K = camera->is4K();
        is4KPortrait = ZoomFactorScale::portrait(*camera);
    }
    m_opening = opening();
    storedFactor = std::numeric_limits<float>::quiet_NaN();
    if (m_opening.position >= 0)
        showPosition(m_opening.position);
    else
        m_ui->lbZoomValue->setText(ZoomFactorScale::fallbackLabel());
    if (m_opening.position >= 0) {
        // The panel previewed the stored factor already, exactly: setting the slider previews
        // nothing more.
        const QSignalBlocker blocker(m_ui->slZoom);
        m_ui->slZoom->setValue(m_opening.position);
    } else {
        // Nothing usable was stored: a slider moved to 0 shows and previews the factor 1.
        m_ui->slZoom->setValue(0);
    }
    if (!run->exec())
        return 0;
    emit zoomFactor(false);
    return 0;
}

ZoomCtrlPanel::Opening ZoomCtrlPanel::opening() const
{
    // Written so that NaN takes the fallback too.
    if (!(zoomRatio >= 1.0f && zoomRatio <= 2.0f))
        return {};
    const int span = ZoomFactorScale::spread(is4K, is4KPortrait);
    const float factor =
        storedFactor >= 1.0f && storedFactor <= 1.0f + span
            ? storedFactor
            : static_cast<float>(ZoomFactorScale::shownFactor(zoomRatio, is4K, is4KPortrait));
    return {ZoomFactorScale::positionOf(zoomRatio), zoomRatio, factor};
}

// The position the dialog opened at stands for the stored value itself; every other position
// for its own step.
double ZoomCtrlPanel::ratioAt(int position) const
{
    return position == m_opening.position ? m_opening.ratio : 1.0 + position / 100.0;
}

float ZoomCtrlPanel::factorAt(int position) const
{
    if (position == m_opening.position)
        return m_opening.factor;
    return position / 100.0f * ZoomFactorScale::spread(is4K, is4KPortrait) + 1.0f;
}

void ZoomCtrlPanel::showPosition(int position)
{
    m_ui->lbZoomValue->setText(ZoomFactorScale::label(factorAt(position)));
}

void ZoomCtrlPanel::sendPosition(int position)
{
    if (const auto camera = vexa::pc::UvcDevices::get().getDevBySn(curDevSn))
        ZoomFactorScale::preview(*camera, ratioAt(position));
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
    const auto camera = vexa::pc::UvcDevices::get().getDevBySn(curDevSn);
    float factor = 0.0f;
    if (camera) {
        factor = factorAt(m_ui->slZoom->value());
        camera->aiSetGestureZoomFactor(factor);
    }
    endRun();
    if (camera) {
        vexa::pc::devActionToServer(curDevSn, vexa::pc::ActionSetGestureZoomingRatio,
                                    vexa::pc::ActionSourceMouse, QString(), factor);
        ZoomFactorScale::countFunction(*camera, QStringLiteral("Zoom Factor"));
    }
}

void ZoomCtrlPanel::on_slZoom_sliderPressed()
{
    const int position = m_ui->slZoom->value();
    showPosition(position);
    sendPosition(position);
}

void ZoomCtrlPanel::on_slZoom_sliderReleased()
{
    on_slZoom_sliderPressed();
}

void ZoomCtrlPanel::on_slZoom_sliderMoved(int value)
{
    showPosition(value);
}

// Every change previews: the camera follows the slider step by step.
void ZoomCtrlPanel::on_slZoom_valueChanged(int value)
{
    showPosition(value);
    sendPosition(value);
}

void ZoomCtrlPanel::keyPressEvent(QKeyEvent* event)
{
    if (!DialogKeys::handle(event, m_ui->pbZoomDone, m_ui->pbZoomCancel))
        QWidget::keyPressEvent(event);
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
