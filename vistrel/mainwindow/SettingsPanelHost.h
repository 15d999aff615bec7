#pragma once

#include "uvc/device/CameraStatus.h"
#include "uvc/device/StatusFields.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class QPushButton;
class QWidget;
class SystemSettingUi;

// The main window's hold on the settings panel: a separate window the main window owns,
// places beside itself and keeps informed about the current camera. It creates the panel,
// lights the window's page button of the page on show, moves the panel along with the window,
// and passes the camera's state in. The window connects the panel's signals itself.
//
// The panel is gone only at shut-down, or where a test takes it away to drive one of its own;
// then every call here does nothing to it. User-interface thread only.
class SettingsPanelHost : public QObject
{
    Q_OBJECT

public:
    // `window` is the panel's parent window; `cameraPage` and `settingPage` are its two page
    // buttons.
    SettingsPanelHost(QWidget* window, QPushButton* cameraPage, QPushButton* settingPage);
    ~SettingsPanelHost() override;

    SystemSettingUi* panel() const { return m_panel; }
    void deletePanel();

    bool isOpen() const;
    // The settings page: the panel shown beside the window, which may move over for it.
    void openPanel();
    // The camera page: the panel hidden.
    void showCameraPage();
    // The window is closing.
    void closePanel();
    void hidePopups();
    // The panel goes when the window is minimised and comes back with it.
    void followWindowState();
    // The panel keeps its place beside the window when the window moves.
    void followWindowMove();

    // The newest firmware the cloud offered for the current camera's model.
    QJsonObject firmwareInfo() const;
    void offerSoftwareUpgrade();
    void toggleGlobalHotkeys();
    // The gesture zoom switch with `zoom`, the target lock switch otherwise.
    void toggleGesture(bool zoom);

    // What the panel is told about the current camera.
    void setDevState(bool awake);
    void setCamera(const QString& sn, vexa::pc::CameraStatus* status);
    // Fields the camera's model does not report are not pushed: the panel keeps what it shows.
    void pushStatus(const vexa::pc::StatusFields& fields);

private:
    // The page button of the settings page lit, or the camera page's.
    void lightPage(bool settings);
    // Beside the window; with `mayMoveWindow` the window moves over where the panel would
    // cover it.
    void place(bool mayMoveWindow);

    QWidget* m_window;
    QPushButton* m_cameraPage;
    QPushButton* m_settingPage;
    SystemSettingUi* m_panel = nullptr;
    // The desktop's horizontal span as it was when the window opened.
    int m_screenMinX = 0;
    int m_screenMaxX = 0;
    // The panel was open when the window was minimised: it comes back with the window.
    bool m_hiddenWithWindow = false;
};
