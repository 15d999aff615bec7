#pragma once

#include "vistrel/imagesettings/CamSettingsLooks.h"
#include "vistrel/imagesettings/ImageSettingsSnapshot.h"
#include "vistrel/imagesettings/ImageSettingsState.h"
#include "vistrel/imagesettings/ImageSlider.h"

#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class ModalRun;
class QScrollArea;
class QVariant;

namespace Ui {
class CamSettings;
}

namespace vexa::pc {
class UvcDevice;
}

// The camera image settings dialog: HDR, focus, exposure, anti-flicker, white balance and the
// image sliders of one camera. Changes go to the camera at once; Cancel, or closing the
// window, writes back what the camera had when the dialog was opened, Done keeps the changes.
//
// The settings panel owns one (hidden, without parent), hands it every change of the current
// camera and runs it with exec(), which returns when the dialog ends. The camera is looked up
// by its serial number for every operation; without it the controls are shown greyed and do
// nothing. User-interface thread only: the control reads and writes are synchronous.
class CamSettings : public QWidget
{
    Q_OBJECT

public:
    CamSettings(QString sn, QWidget* parent);
    ~CamSettings() override;

    // Reads the camera, shows the dialog and runs it until Done, Cancel or closing; 0. A camera
    // that answers none of the reads is not run: the user is told, and 0 comes back. While
    // the dialog is shown it only raises it and returns 0; while a run hidden from outside is
    // under way it shows that run again and returns 0.
    int exec();
    // A run is under way, shown or hidden.
    bool isRunning() const;
    // A new camera: read again when shown (a new snapshot for Cancel). When the camera of a
    // run has left, the run ends instead, writing nothing: true then. The run's loop returns
    // only after the caller's turn, so isRunning() does not tell it yet.
    bool setCurrentUvcDevSn(const QString& sn);
    // Reads everything from the camera into the form and takes the snapshot; sends nothing.
    void initUi();
    // Active looks and working controls, or greyed and inert ones (no camera).
    void enableUI(bool on);
    // Anti-flicker can be chosen only in auto exposure: shows `mode` selected, or the row
    // greyed and inert in manual exposure.
    void setAntiFlicker(bool autoExposure, int mode);
    // Reads the camera and shows the dialog without running it (a new camera while exec runs).
    // A camera that answers none of the reads ends the run instead, and the user is told.
    void readAndShow();

private slots:
    void on_pbHDR_clicked();
    void on_pbAutoFocus_clicked();
    void on_pbFocusModeGlobal_clicked();
    void on_pbFocusModeFace_clicked();
    void on_slManualFocus_sliderPressed() { slider(ManualFocus).pressed(); }
    void on_slManualFocus_sliderReleased() { slider(ManualFocus).released(); }
    void on_slManualFocus_sliderMoved(int value) { slider(ManualFocus).moved(value); }
    void on_slManualFocus_valueChanged(int value) { slider(ManualFocus).valueChanged(value); }
    void on_pbExposureReset_clicked();
    void on_pbAutoExposure_clicked();
    void on_pbExposureModeGlobal_clicked();
    void on_pbExposureModeFace_clicked();
    void on_slExposureCompensate_sliderPressed() { slider(Compensation).pressed(); }
    void on_slExposureCompensate_sliderReleased() { slider(Compensation).released(); }
    void on_slExposureCompensate_sliderMoved(int value) { slider(Compensation).moved(value); }
    void on_slExposureCompensate_valueChanged(int value)
    {
        slider(Compensation).valueChanged(value);
    }
    void on_slShutter_sliderPressed() { slider(Shutter).pressed(); }
    void on_slShutter_sliderReleased() { slider(Shutter).released(); }
    void on_slShutter_sliderMoved(int value) { slider(Shutter).moved(value); }
    void on_slShutter_valueChanged(int value) { slider(Shutter).valueChanged(value); }
    void on_slISO_sliderPressed() { slider(Iso).pressed(); }
    void on_slISO_sliderReleased() { slider(Iso).released(); }
    void on_slISO_sliderMoved(int value) { slider(Iso).moved(value); }
    void on_slISO_valueChanged(int value) { slider(Iso).valueChanged(value); }
    void on_pbWhiteBalanceReset_clicked();
    void on_pbAutoWhiteBalance_clicked();
    void on_slColorTemperature_sliderPressed() { slider(ColorTemperature).pressed(); }
    void on_slColorTemperature_sliderReleased() { slider(ColorTemperature).released(); }
    void on_slColorTemperature_sliderMoved(int value) { slider(ColorTemperature).moved(value); }
    void on_slColorTemperature_valueChanged(int value)
    {
        slider(ColorTemperature).valueChanged(value);
    }
    void on_pbAntiFlickerOff_clicked() { chooseAntiFlicker(0); }
    void on_pbAntiFlicker50_clicked() { chooseAntiFlicker(1); }
    void on_pbAntiFlicker60_clicked() { chooseAntiFlicker(2); }
    void on_pbImageSettingsReset_clicked();
    void on_slContrast_sliderPressed() { slider(Contrast).pressed(); }
    void on_slContrast_sliderReleased() { slider(Contrast).released(); }
    void on_slContrast_sliderMoved(int value) { slider(Contrast).moved(value); }
    void on_slContrast_valueChanged(int value) { slider(Contrast).valueChanged(value); }
    void on_slSaturation_sliderPressed() { slider(Saturation).pressed(); }
    void on_slSaturation_sliderReleased() { slider(Saturation).released(); }
    void on_slSaturation_sliderMoved(int value) { slider(Saturation).moved(value); }
    void on_slSaturation_valueChanged(int value) { slider(Saturation).valueChanged(value); }
    void on_slSharpness_sliderPressed() { slider(Sharpness).pressed(); }
    void on_slSharpness_sliderReleased() { slider(Sharpness).released(); }
    void on_slSharpness_sliderMoved(int value) { slider(Sharpness).moved(value); }
    void on_slSharpness_valueChanged(int value) { slider(Sharpness).valueChanged(value); }
    void on_slHue_sliderPressed() { slider(Hue).pressed(); }
    void on_slHue_sliderReleased() { slider(Hue).released(); }
    void on_slHue_sliderMoved(int value) { slider(Hue).moved(value); }
    void on_slHue_valueChanged(int value) { slider(Hue).valueChanged(value); }
    void on_pbCancel_clicked();
    void on_pbDone_clicked();

protected:
    // Return is Done, Escape Cancel.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum SliderId {
        ManualFocus,
        Compensation,
        Shutter,
        Iso,
        ColorTemperature,
        Contrast,
        Saturation,
        Sharpness,
        Hue,
        SliderCount
    };
    using Camera = QSharedPointer<vexa::pc::UvcDevice>;

    Camera findCamera() const;
    ImageSlider& slider(SliderId id) { return *m_sliders[id]; }
    void createSliders();
    void scrollGroups();
    void fitToScreen(int designedHeight);
    void report(int action, const QVariant& value) const;
    void endRun();

    // initUi, one control group at a time, from what the snapshot read.
    void showStatusItems(const vexa::pc::ImageSettingsSnapshot& s);
    void showFocus(const vexa::pc::ImageSettingsSnapshot& s);
    void showExposure(const vexa::pc::ImageSettingsSnapshot& s);
    void showWhiteBalance(const vexa::pc::ImageSettingsSnapshot& s);
    void showSlider(SliderId id, const vexa::pc::ControlReading& reading,
                    vexa::pc::ImageControl control);

    void showWhiteBalanceMode(bool autoWhiteBalance);
    void chooseAntiFlicker(int mode);
    void chooseExposureMode(int faceAE);
    void chooseFocusMode(int faceFocus);
    // Moves a slider to its control's range default with its signals active: its value
    // handler sends the change, subject to its throttle.
    void resetSlider(SliderId id, vexa::pc::ImageControl control);

    std::unique_ptr<Ui::CamSettings> m_ui;
    QScrollArea* m_scroll = nullptr;
    std::unique_ptr<ModalRun> m_run;
    QString m_sn;
    CamSettingsLooks m_looks;
    vexa::pc::ImageSettingsState m_state;
    vexa::pc::ImageSettingsSnapshot m_snapshot;
    // The last read found the camera, which answered none of it: the dialog does not run.
    bool m_unanswered = false;
    // Range defaults as last read; a reset leaves a control whose range was never read alone.
    std::array<std::optional<int>, vexa::pc::ImageControlCount> m_defaults;
    std::array<std::unique_ptr<ImageSlider>, SliderCount> m_sliders;
};
