#pragma once

#include <QString>
#include <QWidget>

#include <limits>

#include <memory>

class ModalRun;

namespace Ui {
class ZoomCtrlPanel;
}

// The gesture zoom-factor dialog: one slider previews the zoom on the camera while it moves,
// Done stores the factor the camera's gesture zoom goes to, Cancel stores nothing.
//
// While exec() runs the dialog owns the camera's zoom: it emits zoomFactor(true) before its
// loop and zoomFactor(false) after it, so the main window stops following the camera and then
// sends its own zoom back. The settings panel owns one (hidden, without parent), writes the
// current camera's serial number and the factor to open at before each exec(), and shows and
// places it first. User-interface thread only.
class ZoomCtrlPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomCtrlPanel(QWidget* parent = nullptr);
    ~ZoomCtrlPanel() override;

    // Runs the dialog until Done, Cancel or closing; 0. Called again while a run is under way
    // (the window was hidden from outside), it shows that run and returns.
    int exec();

    // The camera the dialog works on, looked up by this number at every use.
    QString curDevSn;
    // The stored gesture zoom factor as a zoom ratio 1.0-2.0; -1.0 until the panel writes one.
    float zoomRatio = -1.0f;
    // The stored gesture zoom factor itself, as the panel read it for this run; NaN when it
    // was not read. The slider has a hundred steps, finer than the factors of a 4K camera can
    // be told apart by: Done with the slider untouched stores this factor as it was, not the
    // slider's rounding of it. Used by one run only.
    float storedFactor = std::numeric_limits<float>::quiet_NaN();

signals:
    void zoomFactor(bool action);

private slots:
    void on_pbZoomCancel_clicked();
    void on_pbZoomDone_clicked();
    void on_slZoom_sliderPressed();
    void on_slZoom_sliderReleased();
    void on_slZoom_sliderMoved(int value);
    void on_slZoom_valueChanged(int value);

protected:
    // Return is Done, Escape Cancel.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where a run opens: the slider position (-1 without a usable zoomRatio), and the ratio
    // and factor that position stands for until the user moves the slider away: the stored
    // factor where it lies in the model's span, else the one of zoomRatio.
    struct Opening
    {
        int position = -1;
        double ratio = 1.0;
        float factor = 1.0f;
    };
    Opening opening() const;
    double ratioAt(int position) const;
    float factorAt(int position) const;
    void showPosition(int position);
    void sendPosition(int position);
    void endRun();

    std::unique_ptr<Ui::ZoomCtrlPanel> m_ui;
    std::unique_ptr<ModalRun> run;
    // The model as of the last exec that found the camera: how far the factor spans.
    bool is4K = false;
    bool is4KPortrait = false;
    Opening m_opening;
};
