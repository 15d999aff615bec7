#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "cloud/CloudJobs.h"
#include "comm/MonotonicClock.h"
#include "comm/Util.h"
#include "download/PkgDownloader.h"
#include "hotkey/QHotkey.h"
#include "uicomm/DownloadProgress.h"
#include "uicomm/MsgInfoUi.h"
#include "uvc/device/DeviceNotification.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/DevSleep.h"
#include "vistrel/mainwindow/MainWindowTimings.h"
#include "vistrel/mainwindow/PanelPlacement.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/widgets/DirectionHandler.h"
#include "vistrel/widgets/NotResponding.h"
#include "vistrel/widgets/SharedIcons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTranslator>
#include <QtDebug>

using vexa::pc::GlobalParams;
using vexa::pc::MainWindowTimings;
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

// The page buttons' looks: the active page on white, the other on black.
struct PageLook
{
    const char* cameraIcon;
    const char* cameraStyle;
    const char* settingIcon;
    const char* settingStyle;
};

const PageLook kCameraPage = {
    ":/source/vistrel/icon/btn_vistrel_control_p@3x.png", "background-color: white",
    ":/source/vistrel/icon/btn_vistrel_setting_n@3x.png", "background-color: black"};
const PageLook kSettingPage = {
    ":/source/vistrel/icon/btn_vistrel_control_n@3x.png", "background-color: black",
    ":/source/vistrel/icon/btn_vistrel_setting_p@3x.png", "background-color: white"};

void applyPageLook(Ui::MainUserUi* ui, const PageLook& look)
{
    ui->pbCameraCtrl->setIcon(SharedIcons::of(QLatin1String(look.cameraIcon)));
    ui->pbCameraCtrl->setStyleSheet(QLatin1String(look.cameraStyle));
    ui->pbSystemSetting->setIcon(SharedIcons::of(QLatin1String(look.settingIcon)));
    ui->pbSystemSetting->setStyleSheet(QLatin1String(look.settingStyle));
}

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
    is4K = false;
    is4KPortrait = false;
    devAwake = false;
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

    curDevSn.clear();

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

    screenMinX = 0;
    screenMaxX = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        screenMinX = qMin(screenMinX, area.x());
        screenMaxX = qMax(screenMaxX, area.x() + area.width());
    }

    usageTickCount = 0;
    connect(&usageTimer, &QTimer::timeout, this, &MainUserUi::onUsageTick);
    usageTimer.start(MainWindowTimings::current().usagePeriodMs);
}

void MainUserUi::initUI()
{
    setFocusPolicy(Qt::StrongFocus);
    SharedIcons::prepare(
        {QLatin1String(kSettingPage.cameraIcon), QLatin1String(kSettingPage.settingIcon)});
    applyPageLook(ui, kCameraPage);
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
    deleteSettingsPanel();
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

vexa::pc::StatusFields MainUserUi::fieldsOf(const DevicePtr& device,
                                            const vexa::pc::CameraStatus& status)
{
    return vexa::pc::StatusFields::ofProduct(status, device->getProductType());
}

vexa::pc::UvcDevices::DevicePtr MainUserUi::currentDevice() const
{
    if (curDevSn.isEmpty())
        return {};
    return UvcDevices::get().getDevBySn(curDevSn);
}

// The quiet time after a command is a span of time, not a date: a step of the wall clock (a
// time server, the user) must neither silence the status nor cut the quiet time short.
qint64 MainUserUi::nowMs() const
{
    return vexa::pc::MonotonicClock::nowMs();
}

void MainUserUi::stampCtrlTime()
{
    lastCtrlTime = nowMs();
}

void MainUserUi::showCameraPage()
{
    applyPageLook(ui, kCameraPage);
}

void MainUserUi::showSettingPage()
{
    applyPageLook(ui, kSettingPage);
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
        followWindowState();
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
    if (const DevicePtr device = currentDevice()) {
        locked = fieldsOf(device, device->lastCameraStatus())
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
    closeSettingsPanel();
    event->accept();
}

void MainUserUi::keyPressEvent(QKeyEvent*) {}

void MainUserUi::mousePressEvent(QMouseEvent*) {}

void MainUserUi::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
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

bool MainUserUi::eventFilter(QObject* watched, QEvent* event)
{
    if (ui && event->type() == QEvent::KeyRelease)
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

void MainUserUi::focusInEvent(QFocusEvent* event)
{
    hidePanelPopups();
    QMainWindow::focusInEvent(event);
}

bool MainUserUi::onPromptDevUpgrade(const QString& devVer, const QString& minVer,
                                    const QString& recVer)
{
    if (vexa::pc::Util::verStrToUint(devVer) >= vexa::pc::Util::verStrToUint(minVer))
        return false;
    MsgInfoUi box(this);
    box.setTitle(tr("Tips"));
    box.setText(tr("Please upgrade to the v") + recVer
                + tr(" or higher for new features with your Vistrel."));
    box.setFixedHeight(180);
    box.exec();
    return true;
}

void MainUserUi::showInfoDialog(const QString& title, const QString& text)
{
    MsgInfoUi box(this);
    box.setTitle(title);
    box.setText(text);
    box.exec();
}
