#include "vistrel/settings/SystemSettingLooks.h"

#include "ui_SystemSettingUi.h"
#include "vistrel/widgets/SharedIcons.h"

#include <QIcon>
#include <QString>

namespace {

// Enabled look first, greyed look second.
struct Look
{
    QString on;
    QString off;

    const QString& of(bool enabled) const { return enabled ? on : off; }
};

const Look kTitleLook{QStringLiteral("background: transparent; color: #FFFFFF;"),
                      QStringLiteral("background: transparent; color: #666666;")};
const Look kSmallLook{QStringLiteral("background: transparent; color: #FFFFFF; font-size: 14px;"),
                      QStringLiteral("background: transparent; color: #666666; font-size: 14px;")};
const Look kUpdateLook{
    QStringLiteral("QPushButton { color: #FFFFFF; background: transparent; border: 2px solid gray;"
                   " border-radius: 12px; }\n"
                   "QPushButton:hover, QPushButton:pressed { background-color: rgb(0, 0, 0); }"),
    QStringLiteral("QPushButton { color: #666666; background: transparent;"
                   " border: 2px solid rgb(102, 102, 102); border-radius: 12px; }\n"
                   "QPushButton:hover { background-color: rgb(20, 20, 20); }")};
const Look kRowButtonLook{
    QStringLiteral("QPushButton { background: transparent; border: none; color: #FFFFFF;"
                   " text-align: left; padding-left: 20px; }"),
    QStringLiteral("QPushButton { background: transparent; border: none; color: #666666;"
                   " text-align: left; padding-left: 20px; }")};
const Look kArrowLook{
    QStringLiteral("QPushButton { background: transparent; border: none; color: white; }\n"
                   "QPushButton:pressed { padding-left: 2px; padding-top: 2px; }"),
    QStringLiteral("QPushButton { background: transparent; border: none; color: white; }")};
const Look kComboLook{QStringLiteral("QComboBox { color: #FFFFFF; font-size: 14px;"
                                     " border: 2px solid rgba(128, 128, 128, 100); }"),
                      QStringLiteral("QComboBox { color: #666666; font-size: 14px;"
                                     " border: 2px solid rgba(128, 128, 128, 100); }")};
const Look kArrowIcon{QStringLiteral(":/source/vistrel/icon/select_right_on.png"),
                      QStringLiteral(":/source/vistrel/icon/select_right_off.png")};
const Look kScreenModeHelpIcon{QStringLiteral(":/source/vistrel/icon/icon_hotkeys"),
                               QStringLiteral(":/source/vistrel/icon/icon_hotkeys_off")};
const Look kFirmwareHelpIcon{QStringLiteral(":/source/vistrel/icon/icon_hotkeys_on"),
                             QStringLiteral(":/source/vistrel/icon/icon_hotkeys_off")};
const Look kToggleIcon{QStringLiteral(":/source/vistrel/icon/btn_vistrel_on_n@3x"),
                       QStringLiteral(":/source/vistrel/icon/btn_vistrel_off_n@3x")};

template <typename W>
void styleAll(std::initializer_list<W*> widgets, const QString& style)
{
    for (W* widget : widgets)
        widget->setStyleSheet(style);
}

}  // namespace

void SystemSettingLooks::prepareIcons()
{
    for (const Look* icons : {&kArrowIcon, &kScreenModeHelpIcon, &kFirmwareHelpIcon, &kToggleIcon})
        SharedIcons::prepare({icons->on, icons->off});
}

void SystemSettingLooks::applyDeviceLooks(Ui::SystemSettingUi& ui, bool on)
{
    styleAll<QLabel>(
        {ui.lbFirmwareVersion, ui.lbDevAutoSleep, ui.lbGestureCtrlTarget, ui.lbGestureCtrlZoom,
         ui.lbTrackingMode, ui.lbScreenMode, ui.lbNoiseCancellation, ui.lbPortraitMode},
        kTitleLook.of(on));
    styleAll<QLabel>({ui.lbDevAutoSleepInfo, ui.lbCurrTrackingMode, ui.lbCurrScreenMode},
                     kSmallLook.of(on));
    ui.pbFirmwareUpdate->setStyleSheet(kUpdateLook.of(on));
    styleAll<QPushButton>({ui.pbGestureCtrlZoomFactor, ui.pbCameraSettings, ui.pbInitPosition},
                          kRowButtonLook.of(on));
    for (QPushButton* arrow : {ui.pbTrackingMode, ui.pbScreenMode}) {
        arrow->setStyleSheet(kArrowLook.of(on));
        arrow->setIcon(SharedIcons::of(kArrowIcon.of(on)));
    }
    ui.cbDevAutoSleep->setStyleSheet(kComboLook.of(on));
    ui.cbDevAutoSleep->setEnabled(on);
    ui.pbScreenModeHelp->setIcon(SharedIcons::of(kScreenModeHelpIcon.of(on)));
    ui.pbFirmwareVersionHelp->setIcon(SharedIcons::of(kFirmwareHelpIcon.of(on)));
}

void SystemSettingLooks::showToggle(QPushButton* toggle, bool on)
{
    toggle->setIcon(SharedIcons::of(kToggleIcon.of(on)));
}

void SystemSettingLooks::applyUpdateButtonLook(QPushButton* button)
{
    button->setStyleSheet(kUpdateLook.on);
}

void SystemSettingLooks::placeUpdateButtons(Ui::SystemSettingUi& ui, int languageType)
{
    constexpr int kGerman = 4;
    const bool wide = languageType == kGerman;
    ui.pbFirmwareUpdate->setFixedWidth(wide ? 130 : 80);
    ui.pbSoftwareUpdate->setGeometry(wide ? 210 : 260, 12, wide ? 130 : 80, 25);
}
