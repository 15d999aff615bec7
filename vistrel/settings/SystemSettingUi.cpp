#include "vistrel/settings/SystemSettingUi.h"

#include "cloud/CloudJobs.h"
#include "cloud/DevActionToServer.h"
#include "cloud/FixedReportBody.h"
#include "cloud/PushToServer.h"
#include "cloud/QueryFromServer.h"
#include "comm/GlobalParams.h"
#include "comm/Util.h"
#include "uicomm/MsgInfoUi.h"
#include "uicomm/ScreenFit.h"
#include "uvc/device/StatusFields.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "vistrel/settings/AutoSleepIntervals.h"
#include "vistrel/settings/CameraAnswerRelay.h"
#include "vistrel/settings/FeatureGates.h"
#include "vistrel/settings/ForMoreUi.h"
#include "vistrel/settings/HotKeyList.h"
#include "vistrel/settings/Language.h"
#include "vistrel/settings/MainWindowLink.h"
#include "vistrel/settings/PopupAim.h"
#include "vistrel/settings/PopupPlacement.h"
#include "vistrel/settings/ScreenMode.h"
#include "vistrel/settings/SystemSettingLooks.h"
#include "vistrel/settings/TrackingMode.h"
#include "vistrel/widgets/CameraRelays.h"

#include "ui_SystemSettingUi.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHideEvent>
#include <QHoverEvent>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QtDebug>

#include <cstdlib>

using vexa::pc::AutoSleepIntervals;
using vexa::pc::CameraStatus;
using vexa::pc::FeatureGates;
using vexa::pc::FixedReportBody;
using vexa::pc::GatedFeature;
using vexa::pc::GlobalParams;
using vexa::pc::MainWindowLink;
using vexa::pc::PushToServer;
using vexa::pc::StatusFields;
using vexa::pc::UvcDevice;
using vexa::pc::UvcDevices;

namespace {

// Language-change events the panel has seen in this process. The main window swaps its
// translator by removing the old one and installing the new one, two events per change; the
// panel acts on the second.
int languageChangeCount = 0;

// The value labels of the tracking-mode and screen-mode rows show the popups' entry names
// translated in this panel's context; listed here so that the translation files carry them.
[[maybe_unused]] constexpr const char* kValueLabelTexts[] = {
    QT_TRANSLATE_NOOP("SystemSettingUi", "Standard Mode"),
    QT_TRANSLATE_NOOP("SystemSettingUi", "Headroom Mode"),
    QT_TRANSLATE_NOOP("SystemSettingUi", "Motion Mode"),
    QT_TRANSLATE_NOOP("SystemSettingUi", "Landscape"),
    QT_TRANSLATE_NOOP("SystemSettingUi", "Portrait"),
};

constexpr int kClosedRowHeight = 49;
constexpr const char* kNoVersion = "0.0.0.0";

constexpr int kHoverOpenDelayMs = 200;

constexpr int kSimplifiedChinese = 1;

// Report jobs belong to the global pool once started.
void postReport(const QJsonObject& body, PushToServer::PushInfoType type)
{
    vexa::pc::CloudJobs::start(new PushToServer(body, type));
}

}  // namespace

SystemSettingUi::SystemSettingUi(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::SystemSettingUi>())
{
    ui->setupUi(this);
    GlobalParams& params = GlobalParams::get();
    globalHotkeysOn = params.shortcut_range == 0;
    on_pbGlobalHotkeys_clicked();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint);

    remoteCtrlOn = params.shortcut_ext;
    showToggle(ui->pbRemoteCtrl, remoteCtrlOn);
    emit sendSettingEvent(remoteCtrlOn ? RemoteCtrlOn : RemoteCtrlOff);

    ui->wPortraitMode->hide();
    ui->wDevAutoSleep->setFixedHeight(kClosedRowHeight);

    const QList<QWidget*> rows = ui->scrollAreaWidgetContents->findChildren<QWidget*>(
        QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* row : rows)
        row->setAttribute(Qt::WA_Hover);
    for (QWidget* row :
         {ui->wLanguage, ui->wTrackingMode, ui->wScreenMode, ui->wMore, ui->wGestureCtrlZoomFactor,
          ui->wCameraSettings, ui->wInitPosition, ui->wGlobalHotkeys, ui->wRemoteCtrl}) {
        row->installEventFilter(this);
    }
    ui->scrollArea->viewport()->installEventFilter(this);
    // A popup stands beside its row: the row scrolled away, the popup would point at another.
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SystemSettingUi::hideSecondMenu);
    m_aim = new PopupAim(this);
    connect(m_aim, &PopupAim::settled, this, &SystemSettingUi::aimSettled);

    ui->pbSoftwareUpdate->hide();
    SystemSettingLooks::prepareIcons();
    SystemSettingLooks::applyUpdateButtonLook(ui->pbSoftwareUpdate);
    ui->pbFirmwareUpdate->hide();
    setWindowIcon(QIcon(QStringLiteral(":/source/vistrel/icon/vuro_icon.ico")));
    ui->lbSoftwareVersionVaule->setText(GlobalParams::getPcSoftwareVer());

    createPopups();
    ui->scrollArea->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    postReport(FixedReportBody::appSettings(globalHotkeysOn, remoteCtrlOn),
               PushToServer::PushAppSettings);

    setDisplayState(false);
    setMinimumHeight(600);
    enable4KFunc(false);
    resize(width(), minimumHeight());
}

SystemSettingUi::~SystemSettingUi()
{
    deletePopups();
    if (isVisible())
        close();
}

// ---- Binding to a camera

SystemSettingUi::DevicePtr SystemSettingUi::currentDevice() const
{
    if (curDevSn.isEmpty())
        return {};
    return UvcDevices::get().getDevBySn(curDevSn);
}

SystemSettingUi::DevicePtr SystemSettingUi::awakeDevice() const
{
    return MainWindowLink::devAwake() ? currentDevice() : DevicePtr();
}

void SystemSettingUi::stamp(UvcDevice& device)
{
    device.setStatusPollCount(0);
    MainWindowLink::stampCtrlTime();
}

bool SystemSettingUi::gateBlocks(GatedFeature feature, UvcDevice& device)
{
    const vexa::pc::VersionGate gate = FeatureGates::gateOf(feature, is4K);
    return gate.gates()
           && MainWindowLink::promptDevUpgrade(device.fwVersion(), QLatin1String(gate.minimum),
                                               QLatin1String(gate.recommended));
}

SystemSettingUi::DevicePtr SystemSettingUi::gatedAwakeDevice(GatedFeature feature)
{
    const DevicePtr device = awakeDevice();
    return device && !gateBlocks(feature, *device) ? device : DevicePtr();
}

void SystemSettingUi::setCurrentUvcDevSn(QString sn, CameraStatus* status)
{
    curDevSn = sn;
    m_dialogs->setCamera(sn);
    const DevicePtr device = currentDevice();
    if (device) {
        bindCamera(*device, status);
    } else {
        setDisplayState(false);
        ui->lbFirmwareVersionValue->setText(QLatin1String(kNoVersion));
    }
    fitHeightIfVisible();
}

void SystemSettingUi::bindCamera(UvcDevice& device, CameraStatus* status)
{
    stamp(device);
    checkFirmware(device);
    const QString fwVersion = device.fwVersion();
    ui->lbFirmwareVersionValue->setText(fwVersion);
    m_dialogs->followCamera(device);
    is4K = device.is4K();

    if (FeatureGates::isOldGestureFirmware(is4K, fwVersion)) {
        setDevState(true);
    } else {
        device.aiGetAiStatus(nullptr,
                             QSharedPointer<QString>::create(QStringLiteral("onAiStatusUpdate")),
                             answerRelay(), UvcDevice::GetNonBlock);
    }

    CameraStatus read;
    const CameraStatus* record = status;
    if (!record && device.getCameraStatus(read))
        record = &read;
    // Without a record the rows keep what they showed: nothing trustworthy replaces it.
    const int productType = device.getProductType();
    if (record)
        applyStatus(StatusFields::ofProduct(*record, productType));
    enable4KFunc(is4K);
    // A 4K camera in portrait has no room above heads for the headroom mode.
    if (is4K && record && StatusFields::ofProduct(*record, productType).screenMode() != 0)
        trackingModeUi->disableTrackingType(TrackingMode::TrackingHeadroom);
    else
        trackingModeUi->enableTrackingType(TrackingMode::TrackingHeadroom);
}

CameraAnswerRelay* SystemSettingUi::answerRelay()
{
    return cameraRelay<CameraAnswerRelay>(this, curDevSn);
}

void SystemSettingUi::checkFirmware(UvcDevice& device)
{
    QString msg;
    const int needed = device.isUpgradeNeeded(msg);
    ui->pbFirmwareUpdate->setVisible(needed == 1);
    if (needed != 2)
        return;
    auto* query = new vexa::pc::QueryFromServer(
        device.devInfo(), vexa::pc::QueryFromServer::QueryFirmware, answerRelay(),
        QSharedPointer<QString>::create(QStringLiteral("onFirmwareInfoFromServer")));
    vexa::pc::CloudJobs::start(query);
}

// A field the camera's model does not report leaves its row as it is.
void SystemSettingUi::applyStatus(const StatusFields& status)
{
    const int runState = status.runState();
    if (runState == StatusFields::kRunAsleep || runState == StatusFields::kRunPrivacy)
        setDevState(false);
    else if (runState == StatusFields::kRunAwake)
        setDevState(true);

    if (const auto seconds = status.value(StatusFields::SleepTime))
        setDevAutoSleep(*seconds);
    if (const auto noise = status.value(StatusFields::NoiseCancellation))
        setNoiseCancellation(*noise);
    if (const auto portrait = status.value(StatusFields::PortraitMode))
        setPortraitMode(*portrait);
    if (is4K)
        setScreenModeState(status.screenMode());
}

// ---- Enabled and greyed

void SystemSettingUi::setDevState(bool on)
{
    SystemSettingLooks::applyDeviceLooks(*ui, on);
    for (QPushButton* button :
         {ui->pbFirmwareUpdate, ui->pbDevAutoSleep, ui->pbGestureCtrlTarget, ui->pbGestureCtrlZoom,
          ui->pbGestureCtrlZoomFactor, ui->pbTrackingMode, ui->pbCameraSettings, ui->pbInitPosition,
          ui->pbNoiseCancellation, ui->pbPortraitMode, ui->pbScreenMode,
          ui->pbFirmwareVersionHelp}) {
        button->blockSignals(!on);
    }
    if (!on)
        m_dialogs->hideAll();
    forMoreUi->setDisplayState(on);
}

void SystemSettingUi::setDisplayState(bool on)
{
    setDevState(on);
    if (on)
        return;
    autoSleepOn = gestureTargetOn = gestureZoomOn = noiseReductionOn = portraitModeOn = false;
    for (QPushButton* toggle : {ui->pbDevAutoSleep, ui->pbGestureCtrlTarget, ui->pbGestureCtrlZoom,
                                ui->pbNoiseCancellation, ui->pbPortraitMode}) {
        showToggle(toggle, false);
    }
    ui->pbFirmwareUpdate->hide();
    ui->wDevAutoSleep->setFixedHeight(kClosedRowHeight);
}

void SystemSettingUi::enable4KFunc(bool fourK)
{
    ui->wScreenMode->setVisible(fourK);
    fitHeightIfVisible();
}

void SystemSettingUi::showToggle(QPushButton* toggle, bool on)
{
    SystemSettingLooks::showToggle(toggle, on);
}

// ---- Height

void SystemSettingUi::setMaxHeight()
{
    int height = 0;
    const QList<QWidget*> rows = ui->scrollAreaWidgetContents->findChildren<QWidget*>(
        QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget* row : rows) {
        if (!row->isHidden())
            height += row->height() + 1;
    }
    setMaximumHeight(height - 1);
    ui->scrollAreaWidgetContents->setMaximumHeight(height - 1);
}

void SystemSettingUi::fitHeightIfVisible()
{
    if (isVisible())
        setMaxHeight();
}

void SystemSettingUi::adjustDevAutoSleepWidgetHeight()
{
    QLabel* info = ui->lbDevAutoSleepInfo;
    info->ensurePolished();
    const QFontMetrics metrics(info->font());
    const int lines = vexa::pc::Util::calculateTextHeight(info->text(), metrics, info->width());
    const int height = lines * vexa::pc::Util::drawnLineHeight(info->text(), info->font());
    info->setFixedHeight(height + 2);
    ui->cbDevAutoSleep->setGeometry(20, height + 66, 120, 24);
    ui->wDevAutoSleep->setFixedHeight(height + 104);
}

// ---- Showing, hiding, closing

void SystemSettingUi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A panel shown again by the window system (after a minimise) keeps its height.
    if (!event->spontaneous())
        setMaxHeight();
}

void SystemSettingUi::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        hideSecondMenu();
    QWidget::hideEvent(event);
}

void SystemSettingUi::hideSecondMenu()
{
    m_aim->clear();
    hideOtherPopups(nullptr);
}

void SystemSettingUi::closeEvent(QCloseEvent* event)
{
    hideSecondMenu();
    QWidget::hide();
    event->ignore();
    emit sendSettingEvent(SettingClosed);
}

bool SystemSettingUi::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == ui->scrollArea->viewport()) {
        if (type == QEvent::Wheel)
            hideSecondMenu();
    } else if (type == QEvent::HoverEnter || type == QEvent::HoverLeave) {
        onRowHover(static_cast<QWidget*>(watched), event);
    }
    return QWidget::eventFilter(watched, event);
}

void SystemSettingUi::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange) {
        QWidget::changeEvent(event);
        return;
    }
    if (++languageChangeCount % 2 != 0)
        return;
    retranslatePanel();
}

void SystemSettingUi::retranslatePanel()
{
    ui->retranslateUi(this);
    SystemSettingLooks::placeUpdateButtons(*ui, GlobalParams::get().language_type);
    languageUi->setLanguage(GlobalParams::get().language_type);
    if (autoSleepOn)
        adjustDevAutoSleepWidgetHeight();
    fitHeightIfVisible();
    setCurrentUvcDevSn(curDevSn, nullptr);
}

// ---- State pushed in by the main window

void SystemSettingUi::setDevAutoSleep(int seconds)
{
    autoSleepOn = seconds > 0;
    showToggle(ui->pbDevAutoSleep, autoSleepOn);
    if (!autoSleepOn) {
        ui->wDevAutoSleep->setFixedHeight(kClosedRowHeight);
        return;
    }
    m_autoSleepEntry = AutoSleepIntervals::entryOf(seconds);
    {
        const QSignalBlocker blocker(ui->cbDevAutoSleep);
        ui->cbDevAutoSleep->setCurrentIndex(m_autoSleepEntry);
    }
    adjustDevAutoSleepWidgetHeight();
    fitHeightIfVisible();
}

void SystemSettingUi::setNoiseCancellation(int on)
{
    noiseReductionOn = on != 0;
    showToggle(ui->pbNoiseCancellation, noiseReductionOn);
}

void SystemSettingUi::setPortraitMode(int on)
{
    portraitModeOn = on != 0;
    showToggle(ui->pbPortraitMode, portraitModeOn);
}

void SystemSettingUi::setScreenModeState(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    ui->lbCurrScreenMode->setText(tr(ScreenMode::kScreenModeType[mode]));
    if (screenModeUi)
        screenModeUi->setScreenModeType(mode);
}

void SystemSettingUi::setTrackingModeState(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    m_trackingMode = mode;
    ui->lbCurrTrackingMode->setText(tr(TrackingMode::kTrackingMode[mode]));
    if (trackingModeUi)
        trackingModeUi->setUiTrackingMode(mode);
}

void SystemSettingUi::setGestureCtrlStateOld(int on)
{
    const DevicePtr device = currentDevice();
    if (device && FeatureGates::isOldGestureFirmware(device->is4K(), device->fwVersion()))
        setGestureState(on != 0, on != 0);
}

void SystemSettingUi::setGestureCtrlStateNew(int target, int zoom)
{
    setGestureState(target != 0, zoom != 0);
}

void SystemSettingUi::setGestureState(bool target, bool zoom)
{
    gestureTargetOn = target;
    gestureZoomOn = zoom;
    showToggle(ui->pbGestureCtrlTarget, target);
    showToggle(ui->pbGestureCtrlZoom, zoom);
}

// ---- The camera's AI status

void SystemSettingUi::onAiStatusUpdate(int gesture_target, int gesture_zoom, int track_mode,
                                       int track_mode_v, float zoom_factor)
{
    setGestureState(gesture_target != 0, gesture_zoom != 0);
    setTrackingModeState(MainWindowLink::is4KPortrait() ? track_mode_v : track_mode);

    if (reportedDevSns.contains(curDevSn))
        return;
    reportedDevSns.append(curDevSn);
    const DevicePtr device = currentDevice();
    if (!device)
        return;
    const QJsonObject info = device->getDevInfoForServer();
    if (device->devMode() == UvcDevice::DevModeUvc && device->sysType() == UvcDevice::DevMainSys)
        postReport(info, PushToServer::PushDevInfo);
    FixedReportBody::DevStatus status;
    status.gestureTargetLock = gestureTargetOn;
    status.gestureZoom = gestureZoomOn;
    status.gestureZoomFactor = zoom_factor;
    status.trackMode = track_mode;
    status.antiFlicker = device->cameraGetAntiFlicker();
    postReport(FixedReportBody::devStatus(info, status), PushToServer::PushDevStatus);
}

// ---- Camera commands

void SystemSettingUi::on_pbGestureCtrlTarget_clicked()
{
    toggleGesture(true);
}

void SystemSettingUi::on_pbGestureCtrlZoom_clicked()
{
    toggleGesture(false);
}

// The toggles show the camera's answer: a refused request leaves them as they were. The
// gesture switches of newer firmware travel as queued frames whose answer is not awaited: the
// camera's AI status, asked right after them, brings back what it took.
void SystemSettingUi::toggleGesture(bool target)
{
    const DevicePtr device = awakeDevice();
    if (!device)
        return;
    stamp(*device);
    const bool on = !(target ? gestureTargetOn : gestureZoomOn);
    if (FeatureGates::isOldGestureFirmware(device->is4K(), device->fwVersion())) {
        if (device->aiSetGestureCtrl(on) != 0)
            return;
        setGestureState(on, on);
    } else {
        if (device->aiSetGestureCtrlIndividual(target ? 0 : 1, on) != 0)
            return;
        setGestureState(target ? on : gestureTargetOn, target ? gestureZoomOn : on);
        askAiStatus(*device);
    }
    reportAction(target ? vexa::pc::ActionSetGestureControlTargetLockEnabled
                        : vexa::pc::ActionSetGestureControlZoomingEnabled,
                 on, vexa::pc::ActionSourceType(MainWindowLink::actionSource()));
}

void SystemSettingUi::askAiStatus(UvcDevice& device)
{
    device.aiGetAiStatus(nullptr,
                         QSharedPointer<QString>::create(QStringLiteral("onAiStatusUpdate")),
                         answerRelay(), UvcDevice::GetNonBlock);
}

void SystemSettingUi::on_pbNoiseCancellation_clicked()
{
    const DevicePtr device = gatedAwakeDevice(GatedFeature::NoiseReduction);
    if (!device)
        return;
    stamp(*device);
    if (device->cameraSetNoiseCancellation(!noiseReductionOn) != 0)
        return;
    setNoiseCancellation(!noiseReductionOn);
    reportAction(vexa::pc::ActionSetNoiseCancellationEnabled, noiseReductionOn);
}

void SystemSettingUi::on_pbPortraitMode_clicked()
{
    const DevicePtr device = gatedAwakeDevice(GatedFeature::PortraitMode);
    if (!device)
        return;
    stamp(*device);
    if (device->cameraSetPortraitMode(!portraitModeOn) == 0)
        setPortraitMode(!portraitModeOn);
}

void SystemSettingUi::on_pbDevAutoSleep_clicked()
{
    const DevicePtr device = gatedAwakeDevice(GatedFeature::AutoSleep);
    if (!device)
        return;
    if (!autoSleepOn) {
        switchAutoSleepOn(*device);
        return;
    }
    // The camera keeps the interval, negated, while auto sleep is off.
    if (device->cameraSetSuspendTime(
            -AutoSleepIntervals::offSecondsOf(ui->cbDevAutoSleep->currentIndex()))
        != 0)
        return;
    autoSleepOn = false;
    showToggle(ui->pbDevAutoSleep, false);
    ui->wDevAutoSleep->setFixedHeight(kClosedRowHeight);
    stamp(*device);
    reportAction(vexa::pc::ActionSetAutoSleep, 0);
}

// Auto sleep comes on with the camera's own interval when its status tells it, else with the
// entry on show; the row opens once the camera took it.
void SystemSettingUi::switchAutoSleepOn(UvcDevice& device)
{
    CameraStatus status;
    int entry = ui->cbDevAutoSleep->currentIndex();
    if (device.getCameraStatus(status)) {
        const StatusFields fields = StatusFields::ofProduct(status, device.getProductType());
        if (const auto seconds = fields.value(StatusFields::SleepTime))
            entry = AutoSleepIntervals::entryOf(std::abs(*seconds));
    }
    const int seconds = AutoSleepIntervals::secondsOf(entry);
    if (device.cameraSetSuspendTime(seconds) != 0)
        return;
    stamp(device);
    setDevAutoSleep(seconds);
    reportAction(vexa::pc::ActionSetAutoSleep, seconds);
}

void SystemSettingUi::on_cbDevAutoSleep_currentIndexChanged(int index)
{
    if (index < 0 || !autoSleepOn)
        return;
    const DevicePtr device = awakeDevice();
    if (!device)
        return;
    const int seconds = AutoSleepIntervals::secondsOf(index);
    stamp(*device);
    if (device->cameraSetSuspendTime(seconds) != 0) {
        // The list goes back to the interval the camera keeps.
        const QSignalBlocker blocker(ui->cbDevAutoSleep);
        ui->cbDevAutoSleep->setCurrentIndex(m_autoSleepEntry);
        return;
    }
    m_autoSleepEntry = index;
    reportAction(vexa::pc::ActionSetAutoSleep, seconds);
}

void SystemSettingUi::reportAction(vexa::pc::ActionType action, const QVariant& value,
                                   vexa::pc::ActionSourceType source) const
{
    vexa::pc::devActionToServer(curDevSn, action, source, QString(), value);
}

// ---- Application rows

void SystemSettingUi::on_pbGlobalHotkeys_clicked()
{
    globalHotkeysOn = !globalHotkeysOn;
    showToggle(ui->pbGlobalHotkeys, globalHotkeysOn);
    emit sendSettingEvent(globalHotkeysOn ? GlobalHotkeysOn : GlobalHotkeysOff);
}

void SystemSettingUi::on_pbSoftwareUpdate_clicked()
{
    emit softwareUpgrade();
}

void SystemSettingUi::on_pbFirmwareUpdate_clicked()
{
    emit firmwareUpgrade();
}

void SystemSettingUi::enableSoftwareUpgrade(bool show)
{
    ui->pbSoftwareUpdate->setVisible(show);
}

void SystemSettingUi::enableRemoteCtrl(bool on)
{
    QWidget* row = ui->wRemoteCtrl;
    if (on && !row->isEnabled()) {
        row->setEnabled(true);
        row->show();
    } else if (!on && row->isEnabled()) {
        row->setEnabled(false);
        row->hide();
    }
}

void SystemSettingUi::setDevVersion(const QString& version)
{
    ui->lbFirmwareVersionValue->setText(version);
}

void SystemSettingUi::onFirmwareInfoFromServer(QJsonObject fw_info)
{
    if (fw_info.isEmpty()) {
        qDebug() << "Empty firmware answer" << fw_info;
        return;
    }
    const QJsonValue version = fw_info.value(QStringLiteral("version"));
    if (!version.isString())
        return;
    const DevicePtr device = currentDevice();
    if (!device)
        return;
    device->setLatestFwVersion(version.toString());
    QString msg;
    ui->pbFirmwareUpdate->setVisible(device->isUpgradeNeeded(msg) == 1);
    (is4K ? fwInfo4K : fwInfo) = fw_info;
}

// ---- Popups

void SystemSettingUi::createPopups()
{
    forMoreUi = new ForMoreUi(nullptr);
    languageUi = new Language(nullptr);
    languageUi->setLanguage(GlobalParams::get().language_type);
    trackingModeUi = new TrackingMode(nullptr);
    connect(trackingModeUi, &TrackingMode::trackingModeChanged, this,
            &SystemSettingUi::on_aiTrackingMode);
    trackingModeUi->setUiTrackingMode(0);
    screenModeUi = new ScreenMode(nullptr);
    connect(screenModeUi, &ScreenMode::screenModeChanged, this,
            &SystemSettingUi::on_screenModeChanged);
    screenModeUi->setScreenModeType(0);
    hotKeyList = new HotKeyList(nullptr);
    m_dialogs = std::make_unique<SettingDialogs>(curDevSn);
}

void SystemSettingUi::deletePopups()
{
    const auto release = [](auto*& popup) {
        if (!popup)
            return;
        popup->close();
        delete popup;
        popup = nullptr;
    };
    release(forMoreUi);
    release(languageUi);
    release(trackingModeUi);
    release(screenModeUi);
    release(hotKeyList);
    m_dialogs.reset();
}

QWidget* SystemSettingUi::popupOf(const QObject* row) const
{
    if (row == ui->wLanguage)
        return languageUi;
    if (row == ui->wMore)
        return forMoreUi;
    if (row == ui->wTrackingMode)
        return trackingModeUi;
    if (row == ui->wScreenMode)
        return screenModeUi;
    return nullptr;
}

void SystemSettingUi::hideOtherPopups(const QWidget* keep)
{
    for (QWidget* popup :
         std::initializer_list<QWidget*>{forMoreUi, languageUi, trackingModeUi, screenModeUi}) {
        if (popup && popup != keep && popup->isVisible())
            popup->hide();
    }
}

void SystemSettingUi::togglePopup(QWidget* popup, QWidget* row)
{
    if (popup->isVisible())
        popup->hide();
    else
        showWidget(popup, row, true);
}

void SystemSettingUi::showWidget(QWidget* popup, QWidget* row, bool immediately)
{
    const int scroll = ui->scrollArea->verticalScrollBar()->value();
    const QRect available = screen()->availableGeometry();
    const QRect frame = row->frameGeometry();
    const QPoint beside = vexa::pc::PopupPlacement::popupPosition(
        mapToGlobal(frame.topRight()), mapToGlobal(frame.bottomRight()), scroll, popup->height(),
        available.height());
    // A panel pushed against the screen's edge would open its popups out of reach.
    popup->move(ScreenFit::keepInside(beside, popup->frameGeometry().size(), available));
    // Parented to the row, the popup stays above the panel and goes with it.
    popup->setParent(row, Qt::Window | Qt::FramelessWindowHint);
    if (immediately) {
        popup->show();
        return;
    }
    QTimer::singleShot(kHoverOpenDelayMs, this,
                       [popup = QPointer<QWidget>(popup), row = QPointer<QWidget>(row)] {
                           if (popup && row && row->testAttribute(Qt::WA_UnderMouse))
                               popup->show();
                       });
}

void SystemSettingUi::onRowHover(QWidget* row, QEvent* event)
{
    if (event->type() == QEvent::HoverEnter) {
        // On its way to an open popup the pointer may cross other rows: they wait.
        if (!m_aim->holds(row, QCursor::pos()))
            enterRow(row);
        return;
    }
    QWidget* popup = popupOf(row);
    if (!popup || !popup->isVisible())
        return;
    // The last position inside the row: the leave event's own position is outside it.
    const QPoint apex = row->mapToGlobal(static_cast<QHoverEvent*>(event)->oldPosF().toPoint());
    if (!m_aim->leftRow(popup, apex, QCursor::pos()))
        popup->hide();
}

void SystemSettingUi::enterRow(QWidget* row)
{
    QWidget* popup = popupOf(row);
    const bool deviceRow = row == ui->wTrackingMode || row == ui->wScreenMode;
    if (popup && !popup->isVisible() && (!deviceRow || MainWindowLink::devAwake()))
        showWidget(popup, row, false);
    hideOtherPopups(popup);
}

// The pointer stopped on its way to a popup: the row it rests on takes over, or, resting
// nowhere, it leaves the popup closed.
void SystemSettingUi::aimSettled(QWidget* row, QWidget* popup)
{
    if (row)
        enterRow(row);
    else if (popup)
        popup->hide();
}

void SystemSettingUi::on_pbLanguage_clicked()
{
    togglePopup(languageUi, ui->wLanguage);
}

void SystemSettingUi::on_pbForMore_clicked()
{
    togglePopup(forMoreUi, ui->wMore);
}

void SystemSettingUi::on_pbTrackingMode_clicked()
{
    if (MainWindowLink::devAwake())
        togglePopup(trackingModeUi, ui->wTrackingMode);
}

void SystemSettingUi::on_pbScreenMode_clicked()
{
    if (MainWindowLink::devAwake())
        togglePopup(screenModeUi, ui->wScreenMode);
}

void SystemSettingUi::on_pbHotkeysHelp_clicked()
{
    hotKeyList->setVisible(hotKeyList->isHidden());
}

// ---- Dialogs

SettingDialogs::Anchor SystemSettingUi::anchorOf(const QWidget* row) const
{
    return {mapToGlobal(row->frameGeometry().bottomRight()),
            ui->scrollArea->verticalScrollBar()->value(), geometry().top()};
}

void SystemSettingUi::on_pbCameraSettings_clicked()
{
    const DevicePtr device = currentDevice();
    if (!device || gateBlocks(GatedFeature::CameraSettings, *device))
        return;
    reportAction(vexa::pc::ActionConfigureVideoOpened);
    m_dialogs->runImageSettings();
}

void SystemSettingUi::on_pbGestureCtrlZoomFactor_clicked()
{
    if (const DevicePtr device = currentDevice()) {
        if (gateBlocks(GatedFeature::GestureZoomFactor, *device))
            return;
        m_dialogs->readGestureZoom(*device);
    }
    reportAction(vexa::pc::ActionGestureZoomingRatioSetUiOpened);
    m_dialogs->runGestureZoom(anchorOf(ui->wGestureCtrlZoomFactor));
}

void SystemSettingUi::on_pbInitPosition_clicked()
{
    const DevicePtr device = currentDevice();
    if (device && gateBlocks(GatedFeature::InitPosition, *device))
        return;
    m_dialogs->runInitPosition(anchorOf(ui->wInitPosition));
}

// ---- Tracking and screen mode choices

void SystemSettingUi::on_aiTrackingMode(int type)
{
    if (const DevicePtr device = currentDevice()) {
        stamp(*device);
        const QPointer<SystemSettingUi> self(this);
        if (gateBlocks(GatedFeature::TrackingMode, *device)) {
            if (!self)
                return;
            trackingModeUi->setUiTrackingMode(0);
            ui->lbCurrTrackingMode->setText(tr(TrackingMode::kTrackingMode[0]));
            return;
        }
        // A queued frame whose answer is not awaited: the AI status asked after it brings back
        // the mode the camera took.
        if (device->aiSetTrackingMode(type) != 0) {
            setTrackingModeState(m_trackingMode);
            return;
        }
        askAiStatus(*device);
    }
    setTrackingModeState(type);
    reportAction(vexa::pc::ActionSetTrackingMode, type);
}

void SystemSettingUi::on_screenModeChanged(int type)
{
    const QPointer<SystemSettingUi> self(this);
    if (const DevicePtr device = currentDevice()) {
        stamp(*device);
        if (gateBlocks(GatedFeature::ScreenMode, *device)) {
            if (!self)
                return;
            screenModeUi->setScreenModeType(0);
            ui->lbCurrScreenMode->setText(tr(ScreenMode::kScreenModeType[0]));
            return;
        }
        const QString shown = ui->lbCurrScreenMode->text();
        if ((type == 0 || type == 1) && shown == tr(ScreenMode::kScreenModeType[type]))
            return;
        const bool yes = runTipsBox(
            tr("Tips"), tr("The device will automatically reboot to switch to the specified mode."),
            true);
        // The question may have outlasted the panel or its camera.
        if (!self)
            return;
        if (!yes) {
            screenModeUi->setScreenModeType(shown == tr(ScreenMode::kScreenModeType[0]) ? 0 : 1);
            return;
        }
        if (currentDevice() != device)
            return;
        if (device->cameraSetVerticalMode(type) != 0) {
            screenModeUi->setScreenModeType(shown == tr(ScreenMode::kScreenModeType[0]) ? 0 : 1);
            return;
        }
    }
    if (type == 1) {
        ui->lbCurrScreenMode->setText(tr(ScreenMode::kScreenModeType[1]));
        reportAction(vexa::pc::ActionSetToPortraitMode);
    } else if (type == 0) {
        ui->lbCurrScreenMode->setText(tr(ScreenMode::kScreenModeType[0]));
        reportAction(vexa::pc::ActionSetToLandscapeMode);
    }
}

// ---- Message boxes

bool SystemSettingUi::runTipsBox(const QString& title, const QString& text, bool withNo, bool rich)
{
    MsgInfoUi box(this);
    if (title.isEmpty())
        box.hideTitle();
    else
        box.setTitle(title);
    if (rich)
        box.setLinkText(text);
    else
        box.setText(text);
    box.setButtonText(QMessageBox::Yes, tr("Yes"));
    if (withNo) {
        box.addButton(QMessageBox::No);
        box.setButtonText(QMessageBox::No, tr("No"));
    }
    return box.exec() == QMessageBox::Yes;
}

void SystemSettingUi::showInfoDialog(const QString& title, const QString& text)
{
    MsgInfoUi box(parentWidget());
    box.setTitle(title);
    box.setText(text);
    box.exec();
}

void SystemSettingUi::on_pbScreenModeHelp_clicked()
{
    runTipsBox(tr("Tips"),
               tr("The device will reboot after switching the screen mode.\n\nIn portrait mode: \n"
                  "The device can support 1x-3x zoom range.\n")
                   + tr("On Linux the device leaves and comes back when it reboots: "
                        "applications showing its video need to open it again.\n")
                   + tr("\nSupported software in portrait mode:\n- Zoom\n- Twitch\n- Nimo TV\n"
                        "- DingTalk\n- OBS Studio\n- Google Meet\n- VooV Meeting\n"
                        "- WeChat Channels\n- TikTok Live Studio\n"),
               false);
}

void SystemSettingUi::on_pbFirmwareVersionHelp_clicked()
{
    runTipsBox(tr("Tips"),
               tr("Please make sure that you close all applications that may use KALVEN Vuro or "
                  "Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, "
                  "etc."),
               false);
}

QString SystemSettingUi::remoteCtrlHelpText() const
{
    // A shop page for Simplified Chinese, the maker's store for every other language.
    const GlobalParams& params = GlobalParams::get();
    // The address comes from the settings file: it must stay an attribute's text.
    const QString url = (params.language_type == kSimplifiedChinese ? params.remote_ctrl_shop_url_zh
                                                                    : params.remote_ctrl_shop_url)
                            .toHtmlEscaped();
    return tr("Only compatible with 「KALVEN Vuro Remote Controller」! To purchase it, please go "
              "to ")
           + QStringLiteral("<a style=\"color: #1E90FF;\" href=\"%1\">%1</a><br><br>").arg(url)
           + tr("The remote control keys may conflict with some software shortcuts keys. In case "
                "of conflict, please turn off or change other software shortcuts keys.\n")
           + QStringLiteral("<br><br>")
           + tr("For example, the「Screen Rotation」shortcut key for「Intel ® Graphics Control "
                "Centre」");
}

void SystemSettingUi::on_pbRemoteCtrlHelp_clicked()
{
    runTipsBox(tr("Tips"), remoteCtrlHelpText(), false, true);
}

void SystemSettingUi::on_pbRemoteCtrl_clicked()
{
    if (remoteCtrlOn) {
        showToggle(ui->pbRemoteCtrl, false);
        emit sendSettingEvent(RemoteCtrlOff);
        remoteCtrlOn = false;
        return;
    }
    GlobalParams& params = GlobalParams::get();
    if (!params.remote_ctrl_tips) {
        // Shown once, whatever the answer.
        params.remote_ctrl_tips = true;
        const QPointer<SystemSettingUi> self(this);
        const bool yes = runTipsBox(
            QString(),
            tr("When using the remote control, some keys on the computer may not work properly. "
               "Do you want to continue using the remote control?"),
            true);
        if (!self || !yes)
            return;
    }
    showToggle(ui->pbRemoteCtrl, true);
    emit sendSettingEvent(RemoteCtrlOn);
    remoteCtrlOn = true;
}
