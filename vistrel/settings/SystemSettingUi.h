#pragma once

#include "cloud/ActionType.h"
#include "uvc/device/CameraStatus.h"
#include "vistrel/settings/CameraAnswers.h"
#include "vistrel/settings/SettingDialogs.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Ui {
class SystemSettingUi;
}

namespace vexa::pc {
class StatusFields;
class UvcDevice;
enum class GatedFeature;
}

class CameraAnswerRelay;
class ForMoreUi;
class HotKeyList;
class PopupAim;
class Language;
class QPushButton;
class ScreenMode;
class TrackingMode;

// The settings window: one scrollable column of rows for the current camera (auto sleep,
// gestures, tracking, image, screen mode, initial position, noise reduction) and for the
// application (versions and updates, global hot keys, remote controller, language, more).
//
// The main window creates one (through its SettingsPanelHost), connects its signals, shows
// and hides it, tells it the current camera (setCurrentUvcDevSn) and pushes the camera's state
// into it; it deletes the panel at shut-down. The row dialogs are SettingDialogs'. Everything runs
// on the user-interface thread; the camera is looked up by serial number for every action and never
// kept.
class SystemSettingUi : public QWidget, public CameraAnswers
{
    Q_OBJECT

public:
    enum SystemSettingEvent {
        SettingClosed = 0,
        GlobalHotkeysOn = 7,
        GlobalHotkeysOff = 8,
        RemoteCtrlOn = 9,
        RemoteCtrlOff = 10,
    };
    Q_ENUM(SystemSettingEvent)

    explicit SystemSettingUi(QWidget* parent = nullptr);
    ~SystemSettingUi() override;

    // Makes `sn` the panel's camera; `status` is the record the caller just read, or null to
    // have the panel read it.
    void setCurrentUvcDevSn(QString sn, vexa::pc::CameraStatus* status);
    // The camera rows' enabled (camera present and awake) or greyed look; greyed rows block
    // their signals.
    void setDevState(bool on);

    // The camera's state as the main window reads it from status updates; nothing is sent.
    void setDevAutoSleep(int seconds);
    void setNoiseCancellation(int on);
    void setPortraitMode(int on);
    void setScreenModeState(int mode);
    void setGestureCtrlStateOld(int on);
    void setGestureCtrlStateNew(int target, int zoom);

    void enableSoftwareUpgrade(bool show);
    void enableRemoteCtrl(bool on);
    void setDevVersion(const QString& version);

    // Popups and dialogs whose signals the main window connects.
    Language* languageUi = nullptr;
    ForMoreUi* forMoreUi = nullptr;
    const SettingDialogs& dialogs() const { return *m_dialogs; }

    bool is4K = false;
    QJsonObject fwInfo;
    QJsonObject fwInfo4K;

signals:
    void sendSettingEvent(SystemSettingUi::SystemSettingEvent event);
    void checkUpgrade(QString dev_ip, ushort dev_port);
    void openVideoCfg(bool action);
    void softwareUpgrade();
    void firmwareUpgrade();

public slots:
    void hideSecondMenu();
    void on_pbGestureCtrlTarget_clicked();
    void on_pbGestureCtrlZoom_clicked();
    void on_pbGlobalHotkeys_clicked();
    void on_pbNoiseCancellation_clicked();
    void on_pbPortraitMode_clicked();
    void onFirmwareInfoFromServer(QJsonObject fw_info) override;
    void onAiStatusUpdate(int gesture_target, int gesture_zoom, int track_mode, int track_mode_v,
                          float zoom_factor) override;

public:
    QString answeredSn() const override { return curDevSn; }

private slots:
    void on_pbFirmwareUpdate_clicked();
    void on_pbCameraSettings_clicked();
    void on_pbTrackingMode_clicked();
    void on_pbScreenMode_clicked();
    void on_pbScreenModeHelp_clicked();
    void on_pbLanguage_clicked();
    void on_pbForMore_clicked();
    void on_aiTrackingMode(int type);
    void on_screenModeChanged(int type);
    void on_pbHotkeysHelp_clicked();
    void on_pbRemoteCtrlHelp_clicked();
    void on_pbRemoteCtrl_clicked();
    void on_pbSoftwareUpdate_clicked();
    void on_pbFirmwareVersionHelp_clicked();
    void on_pbGestureCtrlZoomFactor_clicked();
    void on_pbInitPosition_clicked();
    void on_pbDevAutoSleep_clicked();
    void on_cbDevAutoSleep_currentIndexChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The height fits the rows shown; the popups go with the panel.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using DevicePtr = QSharedPointer<vexa::pc::UvcDevice>;

    DevicePtr currentDevice() const;
    // Postpones the camera's status read and the main window's next status update.
    void stamp(vexa::pc::UvcDevice& device);
    // True when the camera's firmware lacks the feature; the user has then been told.
    bool gateBlocks(vexa::pc::GatedFeature feature, vexa::pc::UvcDevice& device);
    // The camera of a command handler: present while the main window has it awake.
    DevicePtr awakeDevice() const;
    // The awake camera when its firmware has the feature.
    DevicePtr gatedAwakeDevice(vexa::pc::GatedFeature feature);

    void setDisplayState(bool on);
    void enable4KFunc(bool fourK);
    void setMaxHeight();
    void adjustDevAutoSleepWidgetHeight();
    void setTrackingModeState(int mode);

    void bindCamera(vexa::pc::UvcDevice& device, vexa::pc::CameraStatus* status);
    void checkFirmware(vexa::pc::UvcDevice& device);
    void applyStatus(const vexa::pc::StatusFields& status);
    // The receiver of the answers about the panel's camera.
    CameraAnswerRelay* answerRelay();
    void showToggle(QPushButton* toggle, bool on);
    // The usage report of a setting the user changed on the panel's camera; no value for an
    // invalid `value`.
    void reportAction(vexa::pc::ActionType action, const QVariant& value = QVariant(),
                      vexa::pc::ActionSourceType source = vexa::pc::ActionSourceMouse) const;
    void switchAutoSleepOn(vexa::pc::UvcDevice& device);
    void setGestureState(bool target, bool zoom);
    void toggleGesture(bool target);
    // Asks the camera for its AI status; the answer reaches onAiStatusUpdate while the camera
    // is the panel's.
    void askAiStatus(vexa::pc::UvcDevice& device);
    void retranslatePanel();

    void createPopups();
    void deletePopups();
    // The popup that opens from a row, or null.
    QWidget* popupOf(const QObject* row) const;
    void togglePopup(QWidget* popup, QWidget* row);
    // Where a dialog opened from `row` stands.
    SettingDialogs::Anchor anchorOf(const QWidget* row) const;
    void showWidget(QWidget* popup, QWidget* row, bool immediately);
    void hideOtherPopups(const QWidget* keep);
    void onRowHover(QWidget* row, QEvent* event);
    // The pointer rests on `row`: its popup opens after a moment, the others close.
    void enterRow(QWidget* row);
    void aimSettled(QWidget* row, QWidget* popup);
    void showInfoDialog(const QString& title, const QString& text);
    // A modal box titled "Tips" (an empty title hides the title line); true when it was
    // answered with Yes. `rich` texts carry links that open in the browser.
    bool runTipsBox(const QString& title, const QString& text, bool withNo, bool rich = false);
    QString remoteCtrlHelpText() const;
    void fitHeightIfVisible();

    std::unique_ptr<Ui::SystemSettingUi> ui;
    TrackingMode* trackingModeUi = nullptr;
    ScreenMode* screenModeUi = nullptr;
    HotKeyList* hotKeyList = nullptr;
    std::unique_ptr<SettingDialogs> m_dialogs;
    PopupAim* m_aim = nullptr;

    QString curDevSn;
    bool autoSleepOn = false;
    bool gestureTargetOn = false;
    bool gestureZoomOn = false;
    bool noiseReductionOn = false;
    bool portraitModeOn = false;
    // The auto-sleep interval's entry and the tracking mode last shown as the camera's.
    int m_autoSleepEntry = 0;
    int m_trackingMode = 0;
    bool globalHotkeysOn = false;
    bool remoteCtrlOn = false;
    QStringList reportedDevSns;
};
