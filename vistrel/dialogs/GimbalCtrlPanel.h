#pragma once

#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class DirectionHandler;
class ModalRun;

namespace Ui {
class GimbalCtrlPanel;
}

namespace vexa::pc {
class UvcDevice;
}

// The initial-position dialog: sets where the camera points and how far it zooms when it
// powers on. The user steers the gimbal with the dialog's own pad and sets the zoom with a
// slider; Done stores the attitude and zoom on the camera, Zero turns the gimbal to its centre,
// Initial moves the camera to the stored position, Cancel stores nothing.
//
// While exec() runs the dialog owns the camera's zoom: it emits zoomFactor(true) before its
// loop and zoomFactor(false) after it, so the main window stops following the camera and then
// sends its own zoom back; the dialog's zoom is a preview. The settings panel owns one (hidden,
// without parent), writes the current camera's serial number into it and shows and places it
// before each exec(). User-interface thread only; the camera is looked up by its serial number
// in every handler.
class GimbalCtrlPanel : public QWidget
{
    Q_OBJECT

public:
    explicit GimbalCtrlPanel(QWidget* parent = nullptr);
    ~GimbalCtrlPanel() override;

    // Runs the dialog until Cancel, a Done that stores, or closing; 0. Called again while a
    // run is under way (the window was hidden from outside), it shows that run and returns.
    int exec();

    // The camera the dialog works on.
    QString curDevSn;

signals:
    void zoomFactor(bool action);

private slots:
    void on_pbInitialReset_clicked();
    void on_pbGimbalResetZero_clicked();
    void on_slZoom_sliderPressed();
    void on_slZoom_sliderReleased();
    void on_slZoom_sliderMoved(int value);
    void on_slZoom_valueChanged(int value);
    void on_pbInitPosCancel_clicked();
    void on_pbInitPosDone_clicked();
    void on_pbInitialResetHelp_clicked();

public slots:
    // The dialog's pad: y down and z right, each -1..1; both 0 when released.
    void onGimbalCtrlRef(double y, double z, bool first_press);

protected:
    // Return is Done, Escape Cancel.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using Camera = QSharedPointer<vexa::pc::UvcDevice>;

    Camera findCamera() const;
    void readBootZoom(vexa::pc::UvcDevice& camera);
    // The slider at the stored start-up zoom, without sending anything.
    void showBootZoom();
    // The shown factor of `ratio` for the camera as it is now.
    void showRatio(vexa::pc::UvcDevice& camera, double ratio);
    // Tells the user that the position is out of the recommended range; nothing is stored.
    void refuse(const QString& axisText, double shownValue);
    void storePosition(vexa::pc::UvcDevice& camera, int16_t x, int16_t y, int16_t z);
    void placeIconButtons();
    void endRun();

    std::unique_ptr<Ui::GimbalCtrlPanel> ui;
    std::unique_ptr<ModalRun> run;
    QSharedPointer<DirectionHandler> dirPad;
    bool is4K = false;
    bool is4KPortrait = false;
    // No zoom until the camera tells its own.
    float bootZoom = 1.0f;
    float bootZoomRatio = 1.0f;
};
