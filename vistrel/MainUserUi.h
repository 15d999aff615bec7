#pragma once

#include <QByteArray>
#include <QThread>
#include <QWidget>

// The main window. This first version is the frame that start-up creates and shut-down closes,
// with the camera list running on its own thread and hot-plug detection started; the device
// buttons, controls and flows hang off it.
class MainUserUi : public QWidget
{
    Q_OBJECT

public:
    explicit MainUserUi(QWidget* parent = nullptr);
    ~MainUserUi() override;

    // Installed on the whole application: sees every event and consumes none.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Read and stamped directly by the settings panels (user-interface thread only).
    bool devAwake = false;
    bool is4KPortrait = false;
    int actionSource = 0;
    qint64 lastCtrlTime = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onDevChanged(QByteArray uuid, bool flag);

private:
    void startCameraList();
    void stopCameraList();

    QThread m_devicesThread;
    bool m_cameraListStopped = false;
};
