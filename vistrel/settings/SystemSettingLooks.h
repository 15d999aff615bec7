#pragma once

namespace Ui {
class SystemSettingUi;
}

class QPushButton;

// The looks of the settings panel's rows: the camera rows enabled or greyed, the toggles'
// pictures and the update buttons. The style texts are built once, at program start.
class SystemSettingLooks
{
public:
    // Camera rows enabled (a camera present and awake) or greyed; only looks, no signals.
    // Starts decoding the icons the looks switch between, off the window's thread.
    static void prepareIcons();
    static void applyDeviceLooks(Ui::SystemSettingUi& ui, bool on);
    static void showToggle(QPushButton* toggle, bool on);
    static void applyUpdateButtonLook(QPushButton* button);
    // The update buttons' room: German texts need a wider button.
    static void placeUpdateButtons(Ui::SystemSettingUi& ui, int languageType);
};
