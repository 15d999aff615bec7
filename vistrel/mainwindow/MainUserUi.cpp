#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "cloud/CloudJobs.h"
#include "download/PkgDownloader.h"
#include "hotkey/QHotkey.h"
#include "uicomm/DownloadProgress.h"
#include "uvc/device/DeviceNotification.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/dialogs/GimbalCtrlPanel.h"
#include "vistrel/dialogs/ZoomCtrlPanel.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/DevSleep.h"
#include "vistrel/mainwindow/MainWindowTimings.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"
#include "vistrel/settings/ForMoreUi.h"
#include "vistrel/settings/Language.h"
#include "vistrel/widgets/DirectionHandler.h"
#include "vistrel/widgets/NotResponding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMoveEvent>
#include <QScreen>
#include <QShortcut>
#include <QTranslator>
#include <QtDebug>

using vexa::pc::GlobalParams;
using vexa::pc::MainWindowTimings;
using vexa::pc::QHotkey;
using vexa::pc::UvcDevices;

namespace {

// Translation files by language index; any other index loads English.
const char* const kLanguageFiles[] = {
    "/language/Vistrel_en_US.qm", "/language/Vistrel_zh_CN.qm", "/language/Vistrel_zh_HK.qm",
    "/language/Vistrel_jp_JP.qm", "/language/Vistrel_ge_GE.qm", "/language/Vistrel_es_ES.qm",
};

constexpr int kLanguageGerman = 4;
constexpr int kLanguageSpanish = 5;
constexpr int kDevicesThreadWaitMs = 1000;

}  // namespace

MainUserUi::MainUserUi(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainUserUi)
    , presetBtnRect(47, 65, 168, 26)
    , presetBtnPitch(214)
{
    qRegisterMetaType<DevButton*>("DevButton*");
    vexa::pc::registerCameraStatusMetaType();
    ui->setupUi(this);
    createSettingsPanel();

    devSleep = new DevSleep(this);
    connect(devSleep, &DevSleep::devChanged, this, &MainUserUi::onDevChangedFromSleepUi);
    connect(devSleep, &DevSleep::devResumed, this, &MainUserUi::onDevResumed);
    devSleep->hide();

    initVar();
    initUI();
    initLocalShortcut();
    initGlobalShortcut();
    onShortcutRangeChanged(GlobalParams::get().shortcut_range);
    onRemoteCtrlEnabled(GlobalParams::get().shortcut_ext);
    createModeHotkey();
    connect(this, &MainUserUi::cameraStatusApplied, this, &MainUserUi::findRemoteCtrl);

    // Placed on the primary screen only: the screen's own origin is not added.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 3);
    }
    QTimer::singleShot(MainWindowTimings::current().softwareCheckMs, this,
                       &MainUserUi::onSoftwareUpgrade);

    translator = nullptr;
    onChangeLanguage(GlobalParams::get().language_type);
}

MainUserUi::~MainUserUi()
{
    deInit();
    delete ui;
}

void MainUserUi::initVar()
{
    videoCfgOpened = false;
    zoomFromDevice = false;
    zoomFactorActive = false;
    camera.is4K = false;
    camera.is4KPortrait = false;
    camera.awake = false;
    zoomIgnoreCount = -3;
    zoomReportSource = 4;
    gimbalReportCount = -1;
    actionSource = 0;

    directionHandler.reset(new DirectionHandler(QRect(430, 205, 200, 200), ui->wDevCtrl));
    directionHandler->setBgDiameter(180);
    directionHandler->setSliderDiameter(44);
    directionHandler->show();
    connect(directionHandler.data(), &DirectionHandler::ctrlRef, this,
            &MainUserUi::onGimbalCtrlRef);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    pressLost();
            });

    ui->wPresetPosition->show();
    ui->pbPresetPositionAdd->setEnabled(true);
    ui->pbPresetPositionAdd->hide();

    presetBtnList.clear();
    for (int i = 0; i < vexa::pc::DevInfo::kPresetCount; ++i) {
        auto* button = new PresetPosition(i, QString(), ui->wPresetPosition);
        connect(button, &PresetPosition::presetAction, this, &MainUserUi::onPresetAction);
        presetBtnList.append(button);
    }
    for (PresetPosition* button : qAsConst(presetBtnList)) {
        button->setVisible(true);
        button->setGeometry(presetBtnRect.translated(button->index * presetBtnPitch, 0));
        button->setText(button->used ? button->name : tr("Add"));
    }

    camera.sn.clear();

    uvcDevices = &UvcDevices::get();
    connect(uvcDevices, &UvcDevices::devChanged, this, &MainUserUi::onDevChanged);
    uvcDevicesThread = new QThread;
    uvcDevicesThread->setObjectName(QStringLiteral("UvcDevices"));
    uvcDevices->moveToThread(uvcDevicesThread);
    uvcDevicesThread->start(QThread::InheritPriority);
    if (!vexa::pc::initDeviceNotification())
        qWarning() << "Hot-plug notification failed to start";

    pkgDownloader = new vexa::pc::PkgDownloader;
    downloadProgress = new DownloadProgress(this);
    connect(pkgDownloader, &vexa::pc::PkgDownloader::notifyInfo, downloadProgress,
            &DownloadProgress::onDownloadProgressUpdate);

    usageTickCount = 0;
    connect(&usageTimer, &QTimer::timeout, this, &MainUserUi::onUsageTick);
    usageTimer.start(MainWindowTimings::current().usagePeriodMs);
}

void MainUserUi::initUI()
{
    setFocusPolicy(Qt::StrongFocus);
    setWindowIcon(QIcon(QStringLiteral(":/source/vistrel/icon/app_icon.png")));

    notRespondingMark = new QLabel(ui->wDevCtrl);
    notRespondingMark->setObjectName(QStringLiteral("lbNotResponding"));
    notRespondingMark->setGeometry(18, 132, 320, 24);
    notRespondingMark->setStyleSheet(QStringLiteral("color: rgb(255, 170, 0);"));
    notRespondingMark->hide();

    devBtnList.clear();
    DevButton* placeholder = createDevButton(0);
    placeholder->setText(tr("None"));
    placeholder->show();
    devBtnList.append(placeholder);
    setDisplayState(false);
}

// Shut-down order: no new arrivals (hot-plug), then the camera list's thread, then the
// cameras; last the cloud jobs still running, which may reach this window: what they cannot
// send within a short grace is dropped.
void MainUserUi::deInit()
{
    stopStatusWatch();
    // The translation goes with the window that installed it.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    vexa::pc::deinitDeviceNotification();
    if (uvcDevicesThread) {
        uvcDevicesThread->quit();
        while (!uvcDevicesThread->wait(kDevicesThreadWaitMs)) {
        }
        delete uvcDevicesThread;
        uvcDevicesThread = nullptr;
        // The list outlives the window; with its thread gone it has no thread at all, and
        // taking it back lets it be destroyed, or moved to a new window's thread, from here.
        uvcDevices->moveToThread(thread());
    }
    UvcDevices::get().deleteAllDevices();
    usageTimer.stop();
    settingsPanel->deletePanel();
    if (httpServerThread.isRunning()) {
        httpServerThread.quit();
        httpServerThread.wait();
    }
    // The downloader stops cooperatively and waits for its pass in its destructor.
    delete pkgDownloader;
    pkgDownloader = nullptr;
    delete downloadProgress;
    downloadProgress = nullptr;
    delete devSleep;
    devSleep = nullptr;
    qDeleteAll(presetBtnList);
    presetBtnList.clear();
    qDeleteAll(devBtnList);
    devBtnList.clear();
    qDeleteAll(localShortcuts);
    localShortcuts.clear();
    qDeleteAll(globalHotkeys);
    globalHotkeys.clear();
    qDeleteAll(remoteCtrlHotkeys2);
    remoteCtrlHotkeys2.clear();
    qDeleteAll(remoteCtrlHotkeys3);
    remoteCtrlHotkeys3.clear();
    vexa::pc::CloudJobs::shutDown();
}

void MainUserUi::stampCtrlTime()
{
    camera.stampCtrlTime();
}

// ---- The settings panel

void MainUserUi::createSettingsPanel()
{
    settingsPanel = new SettingsPanelHost(this, ui->pbCameraCtrl, ui->pbSystemSetting);
    SystemSettingUi* panel = settingsPanel->panel();
    connect(panel->languageUi, &Language::languageChanged, this, &MainUserUi::onChangeLanguage);
    connect(panel->dialogs().gestureZoom(), &ZoomCtrlPanel::zoomFactor, this,
            &MainUserUi::onZoomFactorAction);
    connect(panel->dialogs().initPosition(), &GimbalCtrlPanel::zoomFactor, this,
            &MainUserUi::onZoomFactorAction);
    connect(panel, &SystemSettingUi::openVideoCfg, this, &MainUserUi::onOpenVideoCfg);
    connect(panel, &SystemSettingUi::sendSettingEvent, this, &MainUserUi::recvSignalFromSysSetting);
    ForMoreUi* more = panel->forMoreUi;
    connect(more, &ForMoreUi::exportLog, this, &MainUserUi::onExportLog);
    connect(more, &ForMoreUi::manualUpgrade, this, &MainUserUi::onManualUpgrade);
    connect(more, &ForMoreUi::restoreFactorySetting, this, &MainUserUi::onRestoreFactorySetting);
    connect(more, &ForMoreUi::upgradeManual, this, &MainUserUi::onUpgradeManual);
    connect(more, &ForMoreUi::upgradeHelp, this, &MainUserUi::onUpgradeHelp);
    connect(panel, &SystemSettingUi::softwareUpgrade, this, &MainUserUi::onSoftwareUpgrade);
    connect(panel, &SystemSettingUi::firmwareUpgrade, this, &MainUserUi::onFirmwareUpgrade);
}

// Switches between global hot keys and application shortcuts from anywhere; the panel flips
// its switch and reports the new mode back through sendSettingEvent.
void MainUserUi::createModeHotkey()
{
    m_modeHotkey = new QHotkey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), true, this);
    SettingsPanelHost* host = settingsPanel;
    connect(m_modeHotkey, &QHotkey::activated, host, [host] { host->toggleGlobalHotkeys(); });
}

void MainUserUi::on_pbCameraCtrl_clicked()
{
    settingsPanel->showCameraPage();
}

void MainUserUi::on_pbSystemSetting_clicked()
{
    settingsPanel->openPanel();
}

void MainUserUi::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    settingsPanel->followWindowMove();
}

void MainUserUi::recvSignalFromSysSetting(SystemSettingUi::SystemSettingEvent event)
{
    switch (event) {
    case SystemSettingUi::SettingClosed:
        on_pbCameraCtrl_clicked();
        break;
    case SystemSettingUi::GlobalHotkeysOn:
        onShortcutRangeChanged(1);
        break;
    case SystemSettingUi::GlobalHotkeysOff:
        onShortcutRangeChanged(0);
        break;
    case SystemSettingUi::RemoteCtrlOn:
        onRemoteCtrlEnabled(true);
        break;
    case SystemSettingUi::RemoteCtrlOff:
        onRemoteCtrlEnabled(false);
        break;
    default:
        break;
    }
}

void MainUserUi::onChangeLanguage(int type)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    translator = new QTranslator(this);
    const bool known = type >= 1 && type <= kLanguageSpanish;
    const QString file = QLatin1String(kLanguageFiles[known ? type : 0]);
    if (!translator->load(QCoreApplication::applicationDirPath() + QLatin1String("/..") + file))
        qDebug() << "Translation not loaded:" << file;
    GlobalParams::get().language_type = type;
    // An empty translation (English, or a file that did not load) is installed without the
    // language-change event; the layout still depends on the language, so send it anyway.
    if (!QCoreApplication::installTranslator(translator)) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
}

void MainUserUi::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && ui) {
        retranslate();
        return;
    }
    if (event->type() == QEvent::WindowStateChange)
        settingsPanel->followWindowState();
    QMainWindow::changeEvent(event);
}

void MainUserUi::retranslate()
{
    // The form's zoom text is the start value; the label shows the camera's zoom.
    const QString zoomText = ui->lbZoomValue->text();
    ui->retranslateUi(this);
    ui->lbZoomValue->setText(zoomText);
    ui->pbDeviceStatus->setToolTip(QString());
    ui->pbGimbalReset->setToolTip(QString());
    if (!devBtnList.isEmpty() && !devBtnList.first()->bound)
        devBtnList.first()->setText(tr("None"));
    notRespondingMark->setText(NotResponding::mark());
    bool locked = false;
    if (const DevicePtr device = camera.device()) {
        locked = CurrentCamera::fieldsOf(device, device->lastCameraStatus())
                     .valueOr(vexa::pc::StatusFields::AiTargetLock, m_aiLockShown)
                 != 0;
    }
    showAiLock(locked);

    const int language = GlobalParams::get().language_type;
    const bool wide = language == kLanguageGerman || language == kLanguageSpanish;
    const int resetWidth = wide ? 120 : 100;
    const QRect reset = ui->pbGimbalReset->geometry();
    ui->pbGimbalReset->setFixedWidth(resetWidth);
    ui->pbGimbalReset->setGeometry(wide ? 550 : 570, reset.y(), resetWidth, 26);

    updatePresetBtn();
    const QFontMetrics metrics(ui->lbPresetPosition->font());
    ui->pbPresetPositionHelp->move(
        ui->lbPresetPosition->x() + metrics.horizontalAdvance(ui->lbPresetPosition->text()) + 4,
        20);
}

void MainUserUi::closeEvent(QCloseEvent* event)
{
    settingsPanel->closePanel();
    event->accept();
}

void MainUserUi::keyPressEvent(QKeyEvent*) {}

void MainUserUi::mousePressEvent(QMouseEvent*) {}

void MainUserUi::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    if (vexa::pc::KeyTables::releasesRepeatingShortcut(event->key()))
        m_zoomHoldSn.clear();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        gimbalReportCount = 31;
        directionHandler->dirCtrl(0);
        break;
    default:
        break;
    }
}

bool MainUserUi::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked)
        pressLost();
    return QMainWindow::event(event);
}

bool MainUserUi::eventFilter(QObject* watched, QEvent* event)
{
    if (ui && event->type() == QEvent::KeyRelease)
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

void MainUserUi::focusInEvent(QFocusEvent* event)
{
    settingsPanel->hidePopups();
    QMainWindow::focusInEvent(event);
}
