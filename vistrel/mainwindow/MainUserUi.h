#pragma once

#include "comm/GlobalParams.h"
#include "uvc/device/CameraStatus.h"
#include "uvc/device/StatusFields.h"
#include "uvc/device/UvcDevices.h"
#include "vistrel/mainwindow/CurrentCamera.h"
#include "vistrel/mainwindow/GimbalMovement.h"
#include "vistrel/mainwindow/KeyTables.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/settings/MainWindowState.h"
#include "vistrel/settings/SystemSettingUi.h"

#include <QJsonObject>
#include <QList>
#include <QMainWindow>
#include <QMetaObject>
#include <QRect>
#include <QSharedPointer>
#include <QString>
#include <QThread>
#include <QTimer>

#include <functional>

class DevButton;
class DevSleep;
class DownloadProgress;
class MsgInfoUi;
class DirectionHandler;
class QLabel;
class RunStateRelay;
class SettingsPanelHost;
class QShortcut;
class QTranslator;

namespace vexa::pc {
class HttpServer;
class QHotkey;
class PkgDownloader;
}

namespace Ui {
class MainUserUi;
}

// The one main window: the device strip with its sleep overlay, the direction pad, zoom slider,
// AI-lock and gimbal-reset buttons, the three preset slots, keyboard shortcuts and the usage
// timer. Created once by the application object, which deletes it on close.
//
// The current camera is known only by its serial number: every action looks it up again in
// the camera list and does nothing when it is gone. Everything runs on the interface thread;
// the camera list, the current camera's status and cloud answers arrive as queued signals.
class MainUserUi : public QMainWindow, public MainWindowState
{
    Q_OBJECT

public:
    using DevicePtr = vexa::pc::UvcDevices::DevicePtr;

    explicit MainUserUi(QWidget* parent = nullptr);
    ~MainUserUi() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool currentDevAwake() const override { return camera.awake; }
    bool currentIs4KPortrait() const override { return camera.is4KPortrait; }
    int currentActionSource() const override { return actionSource; }
    void stampCtrlTime() override;
    bool promptDevUpgrade(const QString& devVer, const QString& minVer,
                          const QString& recVer) override
    {
        return onPromptDevUpgrade(devVer, minVer, recVer);
    }

    // The firmware-version gate: true when `devVer` is below `minVer`; the user has then been
    // asked to install `recVer` and the caller skips its feature.
    bool onPromptDevUpgrade(const QString& devVer, const QString& minVer, const QString& recVer);

    Ui::MainUserUi* ui = nullptr;
    QList<PresetPosition*> presetBtnList;
    QRect presetBtnRect;
    int presetBtnPitch = 0;
    QList<DevButton*> devBtnList;
    SettingsPanelHost* settingsPanel = nullptr;
    DevSleep* devSleep = nullptr;
    QSharedPointer<DirectionHandler> directionHandler;
    vexa::pc::UvcDevices* uvcDevices = nullptr;
    QThread* uvcDevicesThread = nullptr;
    CurrentCamera camera;
    QTranslator* translator = nullptr;
    bool videoCfgOpened = false;
    int zoomIgnoreCount = -3;
    bool zoomFromDevice = false;
    bool zoomFactorActive = false;
    QString markedDevSn;
    QList<QShortcut*> localShortcuts;
    QList<vexa::pc::QHotkey*> globalHotkeys;
    QList<vexa::pc::QHotkey*> remoteCtrlHotkeys2;
    QList<vexa::pc::QHotkey*> remoteCtrlHotkeys3;
    int remoteCtrlType = -1;
    QMetaObject::Connection devStateConn;
    QMetaObject::Connection respondingConn;
    // The camera devStateConn and respondingConn come from, held while connected
    // (stopStatusWatch).
    DevicePtr devStateSource;
    // Beside the device strip while the current camera does not answer its requests.
    QLabel* notRespondingMark = nullptr;
    vexa::pc::PkgDownloader* pkgDownloader = nullptr;
    DownloadProgress* downloadProgress = nullptr;
    vexa::pc::HttpServer* httpServer = nullptr;
    QThread httpServerThread;
    QTimer usageTimer;
    int usageTickCount = 0;
    QJsonObject appUpdateInfo;
    int zoomReportSource = 4;
    int gimbalReportCount = -1;
    int actionSource = 0;

signals:
    // A status update of the current camera was applied to the controls.
    void cameraStatusApplied();

public slots:
    void onInfoFromServer(QJsonObject info);
    void recvSignalFromSysSetting(SystemSettingUi::SystemSettingEvent event);
    void onDevChanged(QByteArray dev_sn, bool flag);
    void onGimbalCtrlRef(double y, double z, bool first_press);
    void onChangeLanguage(int type);
    void onOpenVideoCfg(bool action);
    void onPresetAction(int action);
    void onShortcutRangeChanged(int shortcut_range);
    void onRemoteCtrlEnabled(bool enabled);
    void findRemoteCtrl();
    void onCurrDevStateRefresh();
    void onResetDeviceSettings();
    void onZoomFactorAction(bool action);
    void on_devSleepResume();
    void on_pbDeviceStatus_clicked();
    void on_pbCameraCtrl_clicked();
    void on_pbSystemSetting_clicked();
    void on_slZoom_sliderPressed();
    void on_slZoom_sliderReleased();
    void on_slZoom_sliderMoved(int value);
    void on_slZoom_valueChanged(int value);
    bool onPresetPositionAdd(int id);
    void on_pbAiTracking_clicked();
    void on_pbGimbalReset_clicked();
    void onDevSelectedChanged(DevButton* dev_btn);
    // A selection the user made (button, key, sleep overlay).
    void chooseCamera(DevButton* dev_btn);
    void onDevRenamed(DevButton* dev_btn);
    void onDevStateUpdate(vexa::pc::CameraStatus camera_status);
    void onDevSnMarked(QString dev_sn);
    void onSoftwareUpgrade();
    void onFirmwareUpgrade();
    void onExportLog();
    void onManualUpgrade();
    void onRestoreFactorySetting();
    void onUpgradeManual();
    void onUpgradeHelp();
    void on_pbPresetPositionHelp_clicked();
    void shortcutZoomIn();
    void shortcutZoomOut();
    void shortcutPreset1();
    void shortcutPreset2();
    void shortcutPreset3();
    void shortcutPreDev();
    void shortcutNextDev();
    void onDevStatusUpdate(int dev_status);
    void onDevChangedFromSleepUi(int index);
    void onDevResumed();

public:
    // 0 unlock, 1 lock, 2 toggle; false when there is no current camera.
    bool aiTracking(int type);
    // False (with a message box) when a preset at this attitude is out of range.
    bool presetIsValid(int pitch, int pan);
    // Stores slot `index` on the current camera and, once the camera took it, in the
    // settings; false when there is no camera or it refused.
    bool updatePrePosInfo(int index);
    bool deletePrePos(PresetPosition* p);
    void moveToPrePos(short x, short y, short z, double speedRef, double zoom);
    void showInfoDialog(const QString& title, const QString& text);
    QString getUgTipsInfo(const QJsonObject& info);
    void startHttpServer();
    int startUpgrade();
    void extractLogByUvc();
    static QString savedAsText(const QString& path);
    void extractLogByNet();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initVar();
    void initUI();
    void deInit();
    void retranslate();
    void createSettingsPanel();
    void createModeHotkey();

    // Device strip and status.
    DevButton* createDevButton(int index);
    void addOneDev(const vexa::pc::GlobalParams::DevInfo& info);
    void removeOneDev(const vexa::pc::GlobalParams::DevInfo& info);
    QString freeDevName() const;
    void setDisplayState(bool present);
    void updatePresetBtn();
    void selectCamera(DevButton* dev_btn);
    void stopStatusWatch();
    void watchCamera(const DevicePtr& device);
    void showResponding(bool responding);
    void setAwake(bool awake);
    void askRunState(const DevicePtr& device);
    RunStateRelay* runStateRelay(const QString& sn);
    void applyStatusZoom(int rawZoom, const DevicePtr& device);
    void countGimbalReport();
    void showAiLock(bool locked);
    void endHeldMovements();
    void pressLost();
    void resetControls();
    void loadPresets(const DevicePtr& device);
    void postponeStatus(const DevicePtr& device);
    void reportSleepAction(const DevicePtr& device, int action, int source, const char* actype);
    bool sleepBlocked(const DevicePtr& device);
    // False, with nothing changed, when the camera could not be sent the request.
    bool sendToSleep(const DevicePtr& device, int source);
    bool wakeUp(const DevicePtr& device, int source);
    int selectedDevIndex() const;
    void onUsageTick();
    void reportDeviceAdded(const QString& sn);

    // Zoom.
    static qint64 monotonicMs();
    bool zoomHeldElsewhere() const;
    void showZoomText(int position);
    void sendSliderZoom();

    // Presets.
    bool readAttitude(const DevicePtr& device, int16_t& x, int16_t& y, int16_t& z);
    bool readZoomRatio(const DevicePtr& device, double& ratio);
    void storeCurrentPosition(PresetPosition* p, int16_t x, int16_t y, int16_t z, double ratio);
    void updatePreset(PresetPosition* p);
    bool commitPreset(PresetPosition* p, const vexa::pc::PrePosParam& before);
    bool presetPortrait(const DevicePtr& device) const;

    // Flows. One at a time; each keeps the camera it started with.
    bool beginFlow(const char* name);
    void endFlow();
    QString flowSn() const;
    DevicePtr flowDevice() const;
    void flowCameraLost();
    QString upgradeWarning() const;
    bool confirmWarning(const QString& text);
    bool runDownload(const QString& title);
    void upgradeDownloaded(QWidget* dialogParent, bool uvcPackage, bool askUntilAccepted);
    void upgradeOverNetwork(QWidget* dialogParent, bool askUntilAccepted);
    QString storeVerifiedPackage(const QString& chosen, const QString& platform, quint32& version,
                                 bool& closed);
    void prepareWaitBox(MsgInfoUi& box);
    bool waitForNetMode(const QString& sn, const QString& ip);

    // Keys.
    void initLocalShortcut();
    void initGlobalShortcut();
    QList<vexa::pc::QHotkey*> createHotkeys(const QList<vexa::pc::KeyTables::Entry>& table,
                                            int source);
    void keyAction(int action, int source);
    void localKeyAction(int action);
    void awakeKeyAction(int action, int source);
    void padStop(int source);
    void withSource(int source, const std::function<void()>& handler);
    void zoomStep(int step, qint64& lastStepMs);
    void triggerPresetIfUsed(int index);

    // Values shared by every zoom and gimbal handler.
    qint64 m_lastZoomCmdMs = 0;
    float m_savedZoomFactor = 1.0f;
    QString m_savedZoomSn;
    qint64 m_lastZoomInKeyMs = 0;
    qint64 m_lastZoomOutKeyMs = 0;
    GimbalMovement m_gimbalMovement;
    // The camera a held zoom (the slider dragged, a repeating zoom key) began on; empty when
    // none is held.
    QString m_zoomHoldSn;
    // The pad was last started by an application shortcut, whose release reaches the window
    // only while the application has the keyboard.
    bool m_padKeyLocal = false;
    // The lock state the AI button shows; kept for a re-text, since a Sela's status does not
    // report it.
    bool m_aiLockShown = false;
    bool m_flowRunning = false;
    QString m_flowSn;
    // An application update offered while a flow ran, offered again when it ends.
    bool m_updateOfferPending = false;
    vexa::pc::QHotkey* m_modeHotkey = nullptr;
};
