#include "vistrel/imagesettings/CamSettings.h"

#include "cloud/ActionType.h"
#include "cloud/DevActionToServer.h"
#include "ui_CamSettings.h"
#include "uicomm/DialogKeys.h"
#include "uicomm/ScreenFit.h"
#include "uvc/device/StatusFields.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "vistrel/imagesettings/CamSettingsLooks.h"
#include "vistrel/imagesettings/CamSettingsStyles.h"
#include "vistrel/imagesettings/ImageValueTables.h"
#include "vistrel/imagesettings/SettingsTimings.h"
#include "vistrel/widgets/ModalRun.h"
#include "vistrel/widgets/NotResponding.h"
#include "vistrel/widgets/ThinScrollBar.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QtDebug>

#include <algorithm>

using vexa::pc::ControlReading;
using vexa::pc::ImageControl;
using vexa::pc::ImageSettingsSnapshot;
using vexa::pc::SendThrottle;
using vexa::pc::SliderScale;
using vexa::pc::UvcDevice;

namespace {

constexpr int kHeight4K = 870;
constexpr int kHeightOther = 670;

// A slider change goes out only when more than 100 ms passed since the slider's last one.
constexpr qint64 kSliderGapMs = 101;

// The last-send times belong to the sliders, not to a dialog: shared by every instance.
SendThrottle& throttleOf(int slider)
{
    static SendThrottle throttles[] = {
        SendThrottle(kSliderGapMs), SendThrottle(kSliderGapMs), SendThrottle(kSliderGapMs),
        SendThrottle(kSliderGapMs), SendThrottle(kSliderGapMs), SendThrottle(kSliderGapMs),
        SendThrottle(kSliderGapMs), SendThrottle(kSliderGapMs), SendThrottle(kSliderGapMs),
    };
    return throttles[slider];
}

}  // namespace

CamSettings::CamSettings(QString sn, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::CamSettings>())
    , m_run(std::make_unique<ModalRun>(this))
    , m_sn(std::move(sn))
    , m_looks(*m_ui)
{
    m_ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Manual focus shows as a position without a number.
    m_ui->lbManualFocusValue->hide();
    scrollGroups();
    DialogKeys::makeReachable(m_ui->pbCancel);
    DialogKeys::makeReachable(m_ui->pbDone);
    createSliders();
}

CamSettings::~CamSettings()
{
    if (isVisible())
        close();
}

void CamSettings::createSliders()
{
    struct SliderDef
    {
        QSlider* slider;
        QLabel* label;
        SliderScale scale;
        ImageSlider::Send send;
    };
    using vexa::pc::StandardControls;
    const SliderDef defs[SliderCount] = {
        {m_ui->slManualFocus, m_ui->lbManualFocusValue, SliderScale::raw(),
         [](UvcDevice& c, int v) { c.uvcFocusSet(false, v); }},
        {m_ui->slExposureCompensate, m_ui->lbExposureCompensateValue,
         SliderScale::table(vexa::pc::kExposureCompensateTable),
         [](UvcDevice& c, int v) { c.uvcBacklightCompensationControlSet(false, v); }},
        {m_ui->slShutter, m_ui->lbShutterValue, SliderScale::table(vexa::pc::kShutterTable),
         [](UvcDevice& c, int v) { c.uvcExposureSet(false, v); }},
        {m_ui->slISO, m_ui->lbISOVaule, SliderScale::table(vexa::pc::kISOTable),
         [](UvcDevice& c, int v) { c.uvcGainControlSet(false, v); }},
        {m_ui->slColorTemperature, m_ui->lbColorTemperatureValue, SliderScale::kelvin(),
         [](UvcDevice& c, int v) { c.uvcWhiteBalanceTemperatureControlSet(false, v); }},
        {m_ui->slContrast, m_ui->lbContrastValue, SliderScale::raw(),
         [](UvcDevice& c, int v) { c.uvcContrastControlSet(v); }},
        {m_ui->slSaturation, m_ui->lbSaturationValue, SliderScale::raw(),
         [](UvcDevice& c, int v) { c.uvcSaturationControlSet(v); }},
        {m_ui->slSharpness, m_ui->lbSharpnessValue, SliderScale::raw(),
         [](UvcDevice& c, int v) { c.uvcSharpnessControlSet(v); }},
        {m_ui->slHue, m_ui->lbHueValue, SliderScale::raw(),
         [](UvcDevice& c, int v) { c.uvcHueControlSet(v); }},
    };
    for (int id = 0; id < SliderCount; ++id) {
        const SliderDef& d = defs[id];
        m_sliders[id] = std::make_unique<ImageSlider>(
            d.slider, d.label, d.scale, throttleOf(id), [this] { return findCamera(); }, d.send);
    }
}

// The groups scroll on a screen lower than the dialog; the buttons stay below them.
void CamSettings::scrollGroups()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("saGroups"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThinScrollBar::apply(scroll->verticalScrollBar());
    auto* groups = new QWidget;
    groups->setObjectName(QStringLiteral("wGroups"));
    auto* groupsLayout = new QVBoxLayout(groups);
    groupsLayout->setContentsMargins(0, 0, 0, 0);
    QBoxLayout* outer = m_ui->vlCamSettings;
    groupsLayout->setSpacing(outer->spacing());
    while (outer->count() > 0 && outer->itemAt(0)->layout() != m_ui->hblButtons) {
        QLayoutItem* item = outer->takeAt(0);
        if (QWidget* widget = item->widget()) {
            delete item;
            groupsLayout->addWidget(widget);
        } else {
            groupsLayout->addItem(item);
        }
    }
    scroll->setWidget(groups);
    outer->insertWidget(0, scroll, 1);
    m_scroll = scroll;
}

// The designed height where the screen has room for it, else the room, the groups scrolling;
// a scrolling dialog is widened by its scroll bar, so that no group is cut at the side.
void CamSettings::fitToScreen(int designedHeight)
{
    setFixedHeight(std::min(designedHeight, ScreenFit::room(this).height()));
    if (!isVisible())
        return;
    layout()->activate();
    const int wanted = m_scroll->widget()->minimumSizeHint().width()
                       + m_ui->vlCamSettings->contentsMargins().left()
                       + m_ui->vlCamSettings->contentsMargins().right();
    const bool scrolls = m_scroll->widget()->sizeHint().height() > m_scroll->viewport()->height();
    const int bar = scrolls ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    if (width() < wanted + bar)
        resize(wanted + bar, height());
    ScreenFit::moveInside(this);
}

CamSettings::Camera CamSettings::findCamera() const
{
    return vexa::pc::UvcDevices::get().getDevBySn(m_sn);
}

void CamSettings::report(int action, const QVariant& value) const
{
    vexa::pc::devActionToServer(m_sn, static_cast<vexa::pc::ActionType>(action),
                                vexa::pc::ActionSourceMouse, QString(), value);
}

int CamSettings::exec()
{
    if (isVisible()) {
        activateWindow();
        return 0;
    }
    if (m_run->isRunning()) {
        readAndShow();
        return 0;
    }
    initUi();
    if (m_unanswered) {
        NotResponding::tell(nullptr);
        return 0;
    }
    show();
    adjustSize();
    setMinimumWidth(width());
    fitToScreen(height());
    m_run->exec();
    return 0;
}

bool CamSettings::isRunning() const
{
    return m_run->isRunning();
}

void CamSettings::readAndShow()
{
    initUi();
    if (m_unanswered) {
        endRun();
        NotResponding::tell(nullptr);
        return;
    }
    show();
    fitToScreen(height());
}

bool CamSettings::setCurrentUvcDevSn(const QString& sn)
{
    if (sn == m_sn)
        return false;
    // A run whose camera has left ends; it never goes on with the camera current now.
    if (m_run->isRunning() && !findCamera()) {
        qInfo().noquote() << "Camera" << m_sn << "left: the image settings close";
        m_sn = sn;
        endRun();
        return true;
    }
    m_sn = sn;
    if (isVisible())
        initUi();
    return false;
}

void CamSettings::endRun()
{
    m_run->end();
    hide();
}

void CamSettings::on_pbDone_clicked()
{
    endRun();
}

void CamSettings::on_pbCancel_clicked()
{
    if (const Camera camera = findCamera()) {
        vexa::pc::ImageSettingsState current = m_state;
        current.manualFocus = slider(ManualFocus).deviceValue();
        current.compensation = slider(Compensation).deviceValue();
        current.shutter = slider(Shutter).deviceValue();
        current.gain = slider(Iso).deviceValue();
        current.contrast = slider(Contrast).deviceValue();
        current.saturation = slider(Saturation).deviceValue();
        current.sharpness = slider(Sharpness).deviceValue();
        current.hue = slider(Hue).deviceValue();
        m_snapshot.writeBack(*camera, current);
    }
    endRun();
}

void CamSettings::keyPressEvent(QKeyEvent* event)
{
    if (!DialogKeys::handle(event, m_ui->pbDone, m_ui->pbCancel))
        QWidget::keyPressEvent(event);
}

void CamSettings::closeEvent(QCloseEvent* event)
{
    on_pbCancel_clicked();
    QWidget::closeEvent(event);
}

void CamSettings::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    else
        QWidget::changeEvent(event);
}

// ---- Reading the camera into the form --------------------------------------------------------

void CamSettings::initUi()
{
    m_unanswered = false;
    const Camera camera = findCamera();
    if (!camera) {
        enableUI(false);
        return;
    }
    enableUI(true);
    m_snapshot = ImageSettingsSnapshot::read(*camera);
    // Nothing the camera did not tell is offered.
    m_unanswered = !m_snapshot.anythingRead();
    if (m_unanswered) {
        enableUI(false);
        return;
    }
    showStatusItems(m_snapshot);
    showFocus(m_snapshot);
    showSlider(Compensation, m_snapshot.controls[vexa::pc::ImageCompensation],
               vexa::pc::ImageCompensation);
    showSlider(Iso, m_snapshot.controls[vexa::pc::ImageGain], vexa::pc::ImageGain);
    showExposure(m_snapshot);
    showWhiteBalance(m_snapshot);
    showSlider(Contrast, m_snapshot.controls[vexa::pc::ImageContrast], vexa::pc::ImageContrast);
    showSlider(Saturation, m_snapshot.controls[vexa::pc::ImageSaturation],
               vexa::pc::ImageSaturation);
    showSlider(Sharpness, m_snapshot.controls[vexa::pc::ImageSharpness], vexa::pc::ImageSharpness);
    showSlider(Hue, m_snapshot.controls[vexa::pc::ImageHue], vexa::pc::ImageHue);
}

void CamSettings::showStatusItems(const ImageSettingsSnapshot& s)
{
    if (s.faceFocus)
        m_state.faceFocus = *s.faceFocus;
    if (s.faceAE)
        m_state.faceAE = *s.faceAE;
    if (s.antiFlicker)
        m_state.antiFlicker = *s.antiFlicker;
}

void CamSettings::showFocus(const ImageSettingsSnapshot& s)
{
    m_ui->wHDR->setVisible(s.is4K);
    m_ui->wFocus->setVisible(s.is4K);
    fitToScreen(s.is4K ? kHeight4K : kHeightOther);
    if (!s.is4K)
        return;
    if (s.hdr) {
        m_state.hdr = *s.hdr;
        CamSettingsLooks::setToggle(m_ui->pbHDR, m_state.hdr);
    }
    showSlider(ManualFocus, s.controls[vexa::pc::ImageFocus], vexa::pc::ImageFocus);
    const ControlReading& focus = s.controls[vexa::pc::ImageFocus];
    if (!focus.value)
        return;
    m_state.autoFocus = focus.autoOn;
    CamSettingsLooks::setToggle(m_ui->pbAutoFocus, focus.autoOn);
    m_ui->swFocus->setCurrentIndex(focus.autoOn ? 0 : 1);
    if (focus.autoOn)
        m_looks.showFocusMode(s.faceFocus.value_or(m_state.faceFocus) == 1 ? 1 : 0);
}

void CamSettings::showExposure(const ImageSettingsSnapshot& s)
{
    const ControlReading& exposure = s.controls[vexa::pc::ImageExposure];
    showSlider(Shutter, exposure, vexa::pc::ImageExposure);
    if (!exposure.value)
        return;
    m_state.autoExposure = exposure.autoOn;
    CamSettingsLooks::setToggle(m_ui->pbAutoExposure, exposure.autoOn);
    m_ui->swExposure->setCurrentIndex(exposure.autoOn ? 0 : 1);
    setAntiFlicker(exposure.autoOn, m_state.antiFlicker);
    m_looks.showExposureMode(m_state.faceAE != 0 ? 1 : 0);
}

void CamSettings::showWhiteBalance(const ImageSettingsSnapshot& s)
{
    const ControlReading& wb = s.controls[vexa::pc::ImageWhiteBalance];
    showSlider(ColorTemperature, wb, vexa::pc::ImageWhiteBalance);
    if (!wb.value)
        return;
    m_state.autoWhiteBalance = wb.autoOn;
    CamSettingsLooks::setToggle(m_ui->pbAutoWhiteBalance, wb.autoOn);
    showWhiteBalanceMode(wb.autoOn);
}

// A slider whose value the camera did not tell is not offered.
void CamSettings::showSlider(SliderId id, const ControlReading& reading, ImageControl control)
{
    if (!reading.range || !reading.value) {
        slider(id).setActive(false);
        if (!reading.range)
            return;
    }
    slider(id).applyRange(*reading.range);
    m_defaults[control] = static_cast<int>(reading.range->defaultValue);
    if (reading.value)
        slider(id).showValue(*reading.value);
}

// ---- Looks -------------------------------------------------------------------------------------

void CamSettings::showWhiteBalanceMode(bool autoWhiteBalance)
{
    slider(ColorTemperature).setActive(!autoWhiteBalance);
    CamSettingsStyles::setLabel(m_ui->lbColorTemperature, !autoWhiteBalance);
}

void CamSettings::enableUI(bool on)
{
    m_looks.enableRows(on);
    for (const auto& s : m_sliders)
        s->setActive(on);
}

void CamSettings::setAntiFlicker(bool autoExposure, int mode)
{
    m_looks.showAntiFlicker(autoExposure, mode);
}

// ---- Controls ----------------------------------------------------------------------------------

// Every switch below shows what the camera took: a request it refused leaves the switch, and
// what goes with it, as it was.

void CamSettings::on_pbHDR_clicked()
{
    const Camera camera = findCamera();
    if (!camera || camera->cameraSetHdr(!m_state.hdr) != 0)
        return;
    m_state.hdr = !m_state.hdr;
    CamSettingsLooks::setToggle(m_ui->pbHDR, m_state.hdr);
    report(vexa::pc::ActionSetHdrEnabled, m_state.hdr);
    // The camera needs a moment to switch its image pipeline: clicks meanwhile do nothing.
    m_ui->pbHDR->blockSignals(true);
    QTimer::singleShot(vexa::pc::SettingsTimings::current().hdrLockMs, this,
                       [this] { m_ui->pbHDR->blockSignals(false); });
}

void CamSettings::on_pbAutoFocus_clicked()
{
    const Camera camera = findCamera();
    if (!camera)
        return;
    const bool autoFocus = !m_state.autoFocus;
    // A model that does not report a field leaves its control as it is, as a failed read does.
    std::optional<int> face;
    std::optional<int> position;
    vexa::pc::CameraStatus record;
    if (camera->getCameraStatus(record)) {
        using vexa::pc::StatusFields;
        const StatusFields status = StatusFields::ofProduct(record, camera->getProductType());
        face = status.value(StatusFields::FaceFocus);
        position = status.value(StatusFields::ManualFocus);
    }
    const int manual = !autoFocus && position ? *position : m_ui->slManualFocus->value();
    if (camera->uvcFocusSet(autoFocus, manual) != 0)
        return;
    m_state.autoFocus = autoFocus;
    CamSettingsLooks::setToggle(m_ui->pbAutoFocus, autoFocus);
    m_ui->swFocus->setCurrentIndex(autoFocus ? 0 : 1);
    if (autoFocus && face) {
        m_looks.showFocusMode(*face != 0 ? 1 : 0);
    } else if (!autoFocus && position) {
        const QSignalBlocker blocker(m_ui->slManualFocus);
        m_ui->slManualFocus->setValue(*position);
        m_ui->lbManualFocusValue->setText(QString::number(*position));
    }
    report(vexa::pc::ActionSetAutoFocusEnabled, autoFocus);
}

void CamSettings::on_pbFocusModeGlobal_clicked()
{
    chooseFocusMode(0);
}

void CamSettings::on_pbFocusModeFace_clicked()
{
    chooseFocusMode(1);
}

void CamSettings::chooseFocusMode(int faceFocus)
{
    const Camera camera = findCamera();
    if (!camera || camera->cameraSetFaceFocus(faceFocus != 0) != 0)
        return;
    m_looks.showFocusMode(faceFocus);
    m_state.faceFocus = faceFocus;
    report(vexa::pc::ActionSetFaceFocusEnabled, faceFocus != 0);
}

void CamSettings::on_pbExposureReset_clicked()
{
    const Camera camera = findCamera();
    if (!camera
        || camera->uvcExposureSet(true, m_defaults[vexa::pc::ImageExposure].value_or(0)) != 0)
        return;
    m_state.autoExposure = true;
    CamSettingsLooks::setToggle(m_ui->pbAutoExposure, true);
    m_ui->swExposure->setCurrentIndex(0);
    on_pbExposureModeFace_clicked();
    // The compensation table's rows are its device values, so the default serves as a
    // position in either slider mode.
    resetSlider(Compensation, vexa::pc::ImageCompensation);
    setAntiFlicker(true, m_state.antiFlicker);
}

void CamSettings::on_pbAutoExposure_clicked()
{
    const Camera camera = findCamera();
    if (!camera)
        return;
    const bool autoExposure = !m_state.autoExposure;
    if (autoExposure) {
        if (camera->uvcExposureSet(true, slider(Shutter).deviceValue()) != 0)
            return;
    } else {
        // Manual exposure starts where the camera's automatic exposure stands.
        bool ignored = false;
        int time = 0;
        int gain = 0;
        const bool timeRead = camera->uvcExposureGet(ignored, time) == 0;
        if (!timeRead)
            time = slider(Shutter).deviceValue();
        const bool gainRead = camera->uvcGainControlGet(ignored, gain) == 0;
        if (camera->uvcExposureSet(false, time) != 0)
            return;
        if (timeRead)
            slider(Shutter).showValue(time);
        if (gainRead)
            slider(Iso).showValue(gain);
    }
    m_state.autoExposure = autoExposure;
    CamSettingsLooks::setToggle(m_ui->pbAutoExposure, autoExposure);
    m_ui->swExposure->setCurrentIndex(autoExposure ? 0 : 1);
    setAntiFlicker(autoExposure, m_state.antiFlicker);
}

void CamSettings::on_pbExposureModeGlobal_clicked()
{
    chooseExposureMode(0);
}

void CamSettings::on_pbExposureModeFace_clicked()
{
    chooseExposureMode(1);
}

void CamSettings::chooseExposureMode(int faceAE)
{
    const Camera camera = findCamera();
    if (!camera || camera->cameraSetFaceAE(faceAE) != 0)
        return;
    m_looks.showExposureMode(faceAE);
    m_state.faceAE = faceAE;
    report(vexa::pc::ActionSetFaceAeEnabled, faceAE != 0);
}

void CamSettings::on_pbWhiteBalanceReset_clicked()
{
    if (!findCamera())
        return;
    // The default is auto white balance: the toggle below turns it on.
    const bool before = m_state.autoWhiteBalance;
    m_state.autoWhiteBalance = false;
    on_pbAutoWhiteBalance_clicked();
    if (!m_state.autoWhiteBalance)
        m_state.autoWhiteBalance = before;
}

void CamSettings::on_pbAutoWhiteBalance_clicked()
{
    const Camera camera = findCamera();
    if (!camera)
        return;
    const bool autoWhiteBalance = !m_state.autoWhiteBalance;
    bool ignored = false;
    int kelvin = 0;
    const bool read = !autoWhiteBalance
                      && camera->uvcWhiteBalanceTemperatureControlGet(ignored, kelvin) == 0;
    if (!read)
        kelvin = slider(ColorTemperature).deviceValue();
    if (camera->uvcWhiteBalanceTemperatureControlSet(autoWhiteBalance, kelvin) != 0)
        return;
    if (read)
        slider(ColorTemperature).showValue(kelvin);
    m_state.autoWhiteBalance = autoWhiteBalance;
    CamSettingsLooks::setToggle(m_ui->pbAutoWhiteBalance, autoWhiteBalance);
    showWhiteBalanceMode(autoWhiteBalance);
    report(vexa::pc::ActionSetAutoWhiteBalanceEnabled, autoWhiteBalance);
}

void CamSettings::chooseAntiFlicker(int mode)
{
    const Camera camera = findCamera();
    if (!camera || camera->cameraSetAntiFlicker(mode) != 0)
        return;
    setAntiFlicker(true, mode);
    m_state.antiFlicker = mode;
    report(vexa::pc::ActionSetAntiFlickerMode, mode);
}

void CamSettings::on_pbImageSettingsReset_clicked()
{
    if (!findCamera())
        return;
    resetSlider(Contrast, vexa::pc::ImageContrast);
    resetSlider(Saturation, vexa::pc::ImageSaturation);
    resetSlider(Sharpness, vexa::pc::ImageSharpness);
    resetSlider(Hue, vexa::pc::ImageHue);
}

void CamSettings::resetSlider(SliderId id, ImageControl control)
{
    if (m_defaults[control])
        slider(id).widget()->setValue(*m_defaults[control]);
}
