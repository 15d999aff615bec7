#pragma once

namespace Ui {
class CamSettings;
}

class QPushButton;

// The run-time looks of the camera image settings dialog's form: the toggles' icons, the
// segmented choices and the greyed or active rows. Holds the form, which it does not own.
class CamSettingsLooks
{
public:
    explicit CamSettingsLooks(Ui::CamSettings& ui);

    static void setToggle(QPushButton* toggle, bool on);

    // The rows' labels, segments and toggles for a camera that answers or for none, and the
    // buttons working or inert (their signals blocked). Sliders are the caller's.
    void enableRows(bool on);
    // The anti-flicker segments showing `mode`, working in auto exposure only.
    void showAntiFlicker(bool autoExposure, int mode);
    // Global or face selected.
    void showFocusMode(int faceFocus);
    void showExposureMode(int faceAE);

private:
    Ui::CamSettings& m_ui;
};
