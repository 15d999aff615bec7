#include "vistrel/imagesettings/CamSettingsLooks.h"

#include "ui_CamSettings.h"
#include "vistrel/imagesettings/CamSettingsStyles.h"
#include "vistrel/widgets/SharedIcons.h"

using S = CamSettingsStyles;
using Segment = CamSettingsStyles::Segment;

namespace {

const QString kToggleOn = QStringLiteral(":/source/uicomm/icon/btn_on_n_vuro@3x");
const QString kToggleOff = QStringLiteral(":/source/uicomm/icon/btn_off_n_vuro@3x");

}  // namespace

CamSettingsLooks::CamSettingsLooks(Ui::CamSettings& ui)
    : m_ui(ui)
{
    SharedIcons::prepare({kToggleOn, kToggleOff});
}

void CamSettingsLooks::setToggle(QPushButton* toggle, bool on)
{
    toggle->setIcon(SharedIcons::of(on ? kToggleOn : kToggleOff));
}

void CamSettingsLooks::enableRows(bool on)
{
    for (QLabel* label :
         {m_ui.lbHDR, m_ui.lbAutoFocus, m_ui.lbFocusMode, m_ui.lbManualFocus, m_ui.lbAutoExposure,
          m_ui.lbExposureMode, m_ui.lbExposureCompensate, m_ui.lbShutter, m_ui.lbISO,
          m_ui.lbAutoWhiteBalance, m_ui.lbColorTemperature, m_ui.lbAntiFlicker, m_ui.lbConstrast,
          m_ui.lbSaturation, m_ui.lbSharpness, m_ui.lbHue}) {
        S::setLabel(label, on);
    }
    const int greyed = on ? S::Plain : S::Greyed;
    for (QPushButton* global : {m_ui.pbFocusModeGlobal, m_ui.pbExposureModeGlobal})
        S::setSegment(global, Segment::Left, false, greyed);
    for (QPushButton* face : {m_ui.pbFocusModeFace, m_ui.pbExposureModeFace, m_ui.pbAntiFlicker60})
        S::setSegment(face, Segment::Right, false, S::FullBorder | greyed);
    S::setSegment(m_ui.pbAntiFlickerOff, Segment::Left, false, on ? S::FullBorder : S::Greyed);
    S::setSegment(m_ui.pbAntiFlicker50, Segment::Middle, false,
                  on ? S::Plain : S::Greyed | S::RightEdgeGrey);
    for (QPushButton* toggle :
         {m_ui.pbHDR, m_ui.pbAutoFocus, m_ui.pbAutoExposure, m_ui.pbAutoWhiteBalance}) {
        setToggle(toggle, on);
    }
    for (QPushButton* button :
         {m_ui.pbHDR, m_ui.pbAutoFocus, m_ui.pbFocusModeGlobal, m_ui.pbFocusModeFace,
          m_ui.pbExposureReset, m_ui.pbAutoExposure, m_ui.pbExposureModeGlobal,
          m_ui.pbExposureModeFace, m_ui.pbWhiteBalanceReset, m_ui.pbAutoWhiteBalance,
          m_ui.pbAntiFlickerOff, m_ui.pbAntiFlicker50, m_ui.pbAntiFlicker60,
          m_ui.pbImageSettingsReset}) {
        button->blockSignals(!on);
    }
}

void CamSettingsLooks::showAntiFlicker(bool autoExposure, int mode)
{
    S::setLabel(m_ui.lbAntiFlicker, autoExposure);
    if (autoExposure) {
        const bool off = mode != 1 && mode != 2;
        S::setSegment(m_ui.pbAntiFlickerOff, Segment::Left, off,
                      mode == 2 ? S::FullBorder : S::Plain);
        S::setSegment(m_ui.pbAntiFlicker50, Segment::Middle, mode == 1);
        S::setSegment(m_ui.pbAntiFlicker60, Segment::Right, mode == 2,
                      off ? S::FullBorder : S::Plain);
    } else {
        S::setSegment(m_ui.pbAntiFlickerOff, Segment::Left, false, S::Greyed);
        S::setSegment(m_ui.pbAntiFlicker50, Segment::Middle, false, S::Greyed | S::RightEdgeGrey);
        S::setSegment(m_ui.pbAntiFlicker60, Segment::Right, false, S::FullBorder | S::Greyed);
    }
    for (QPushButton* button : {m_ui.pbAntiFlickerOff, m_ui.pbAntiFlicker50, m_ui.pbAntiFlicker60})
        button->blockSignals(!autoExposure);
}

void CamSettingsLooks::showFocusMode(int faceFocus)
{
    S::setSegment(m_ui.pbFocusModeGlobal, Segment::Left, faceFocus == 0);
    S::setSegment(m_ui.pbFocusModeFace, Segment::Right, faceFocus != 0);
}

void CamSettingsLooks::showExposureMode(int faceAE)
{
    S::setSegment(m_ui.pbExposureModeGlobal, Segment::Left, faceAE == 0);
    S::setSegment(m_ui.pbExposureModeFace, Segment::Right, faceAE != 0);
}
