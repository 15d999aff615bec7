// The long flows on a whole camera or on the application: firmware upgrades, the application
// update, the log export and the factory reset. Each asks in modal boxes and waits in modal
// progress dialogs while the work runs elsewhere; after every wait the camera is looked up
// again by serial number, since it may have gone meanwhile.
#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "cloud/CloudJobs.h"
#include "cloud/QueryFromServer.h"
#include "comm/Util.h"
#include "download/PkgDownloader.h"
#include "httpserver/HttpServer.h"
#include "package/FirmwareManager.h"
#include "uicomm/DownloadProgress.h"
#include "uicomm/MsgInfoUi.h"
#include "uicomm/UpgradeProgress.h"
#include "uicomm/UvcUpgradeProgress.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "uvc/upgrade/UvcPatchUpgrade.h"
#include "vistrel/mainwindow/BackgroundTask.h"
#include "vistrel/mainwindow/InstallerLauncher.h"
#include "vistrel/mainwindow/MainWindowTimings.h"
#include "vistrel/mainwindow/ManualPackage.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonObject>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>
#include <QtDebug>

#include <atomic>

using vexa::pc::GlobalParams;
using vexa::pc::Util;
using vexa::pc::UvcDevice;
using vexa::pc::UvcPatchUpgrade;

namespace {

constexpr quint32 kLastNetLogVersion = 0x01000206;      // 1.0.2.6: logs before 1.0.2.7
constexpr quint32 kLastNetUpgradePackage = 0x01000206;  // packages up to 1.0.2.6
constexpr int kUpgradeRequestAttempts = 5;
constexpr int kDelaySliceMs = 100;

const char* const kReleaseNotesKeys[] = {
    "release_notes_en", "release_notes_cn", "release_notes_tc",
    "release_notes_ja", "release_notes_de", "release_notes_es",
};

// The factory reset, on a thread that may wait for the camera: the camera must take the
// command, stay through the time it needs to restore its settings, and answer afterwards.
// A camera that leaves meanwhile ends the wait at once.
bool restoreAndConfirm(const MainUserUi::DevicePtr& device, int restoreMs)
{
    const QString sn = device->devSn();
    const auto listed = [&device, &sn] {
        return vexa::pc::UvcDevices::get().getDevBySn(sn) == device;
    };
    if (device->cameraRestoreFactorySettings() != 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < restoreMs && listed())
        QThread::msleep(kDelaySliceMs);
    int state = 0;
    const bool answered =
        listed() && device->cameraGetDevRunStatus(&state, {}, nullptr, UvcDevice::GetSync) == 0;
    qInfo().noquote() << "Factory reset of" << sn << (answered ? "confirmed" : "not confirmed");
    return answered;
}

QString firmwareStore()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/firmware/");
}

}  // namespace

// Flows do not nest: their boxes run event loops of their own, in which a second flow could
// otherwise start on the shared download dialog or on another camera.
bool MainUserUi::beginFlow(const char* name)
{
    if (m_flowRunning) {
        qInfo() << name << "refused: another flow is running";
        return false;
    }
    m_flowRunning = true;
    m_flowSn = camera.sn;
    return true;
}

void MainUserUi::endFlow()
{
    m_flowRunning = false;
    m_flowSn.clear();
    if (m_updateOfferPending) {
        m_updateOfferPending = false;
        QTimer::singleShot(0, this, [this] { onInfoFromServer(appUpdateInfo); });
    }
}

// The camera the running flow started with; the current camera outside a flow.
QString MainUserUi::flowSn() const
{
    return m_flowRunning ? m_flowSn : camera.sn;
}

// That camera looked up again: null once it has left.
MainUserUi::DevicePtr MainUserUi::flowDevice() const
{
    const QString sn = flowSn();
    return sn.isEmpty() ? DevicePtr() : uvcDevices->getDevBySn(sn);
}

// The flow's camera left during one of its waits: the flow ends here and says why.
void MainUserUi::flowCameraLost()
{
    qWarning() << "Device" << flowSn() << "left during the flow";
    showInfoDialog(tr("No Device Connected"), tr("Please insert device first and try again!"));
}

QString MainUserUi::upgradeWarning() const
{
    return tr("Please make sure that you close all applications that may use KALVEN Vuro or "
              "Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, "
              "etc.");
}

// The warning before an upgrade or log export; only No ends the flow.
bool MainUserUi::confirmWarning(const QString& text)
{
    MsgInfoUi box(this);
    box.setTitle(tr("Tips"));
    box.setText(text);
    box.setButtonText(QMessageBox::Yes, tr("Yes"));
    box.addButton(QMessageBox::No);
    return box.exec() != QMessageBox::No;
}

QString MainUserUi::getUgTipsInfo(const QJsonObject& info)
{
    const int language = GlobalParams::get().language_type;
    const bool known = language >= 1 && language <= 5;
    const QJsonValue notes = info.value(QLatin1String(kReleaseNotesKeys[known ? language : 0]));
    return notes.isString() ? notes.toString() : QString();
}

// Runs the download dialog for what pkgDownloader is set up to fetch; true when it arrived.
bool MainUserUi::runDownload(const QString& title)
{
    pkgDownloader->start(QThread::InheritPriority);
    downloadProgress->setFailed(false);
    downloadProgress->setTitle(title);
    if (downloadProgress->exec() == QMessageBox::Yes)
        return true;
    // The downloader stops cooperatively; its quit ends the wait in progress.
    if (pkgDownloader->isRunning()) {
        pkgDownloader->quit();
        pkgDownloader->wait();
    }
    return false;
}

void MainUserUi::onFirmwareUpgrade()
{
    if (!camera.device()) {
        showInfoDialog(tr("No Device Connected"), tr("Please insert device first and try again!"));
        return;
    }
    if (!beginFlow("Firmware upgrade"))
        return;
    const auto end = qScopeGuard([this] { endFlow(); });
    if (!confirmWarning(upgradeWarning()))
        return;
    DevicePtr device = flowDevice();
    if (!device) {
        flowCameraLost();
        return;
    }
    QString message;
    const int result = device->isUpgradeNeeded(message);
    device.reset();
    qDebug() << "result =" << result << "info =" << message;
    MsgInfoUi box(this);
    box.setTitle(tr("Firmware upgrade info"));
    if (result != 1) {
        box.setText(message);
        box.exec();
        return;
    }
    box.setLinkText(message + QLatin1Char('\n') + getUgTipsInfo(settingsPanel->firmwareInfo()));
    box.addButton(QMessageBox::No | QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes) {
        qDebug() << "Upgrade canceled";
        return;
    }
    if (!flowDevice()) {
        flowCameraLost();
        return;
    }
    qDebug() << "Start to download firmware and upgrade";
    pkgDownloader->pkgQueryInfo = GlobalParams::get().getProductInfo();
    pkgDownloader->pkgSaveDir = firmwareStore();
    if (!runDownload(tr("Downloading Firmware")))
        return;
    upgradeDownloaded(nullptr, true, true);
}

// The cloud path shows its dialogs without a parent; the manual path centres them on the
// window. A package the UVC path cannot install goes over the network path.
void MainUserUi::upgradeDownloaded(QWidget* dialogParent, bool uvcPackage, bool askUntilAccepted)
{
    DevicePtr device = flowDevice();
    if (!device) {
        flowCameraLost();
        return;
    }
    const int mode = device->devMode();
    device.reset();
    if (uvcPackage && GlobalParams::get().upgrade_method == 0) {
        if (mode == UvcDevice::DevModeUvc) {
            qInfo().noquote() << flowSn() << "Enter uvc patch upgrade";
            UvcUpgradeProgress dialog(flowSn(), dialogParent);
            dialog.exec();
            return;
        }
        qCritical() << "device" << flowSn() << "devMode" << mode << "is not DevModeUvc";
    }
    upgradeOverNetwork(dialogParent, askUntilAccepted);
}

void MainUserUi::upgradeOverNetwork(QWidget* dialogParent, bool askUntilAccepted)
{
    qInfo().noquote() << flowSn() << "Enter rndis upgrade";
    UpgradeProgress dialog(dialogParent);
    // Only this camera's reports count, and its success is its return at the stored version.
    if (const DevicePtr device = flowDevice()) {
        dialog.setCamera(
            *uvcDevices, device->devUuid(),
            vexa::pc::FirmwareManager::get(device->devInfo()).getLocalLatestFwVersion());
    }
    const QMetaObject::Connection reports = connect(&GlobalParams::get(),
                                                    &GlobalParams::devUpgradeProgress, &dialog,
                                                    &UpgradeProgress::onUpgradeProgressUpdate);
    startHttpServer();
    if (askUntilAccepted) {
        if (startUpgrade() == 0)
            dialog.exec();
    } else {
        if (const DevicePtr device = flowDevice())
            device->reqDevUpgrade();
        dialog.exec();
    }
    disconnect(reports);
}

void MainUserUi::startHttpServer()
{
    if (httpServer)
        return;
    httpServer = new vexa::pc::HttpServer(nullptr);
    httpServer->moveToThread(&httpServerThread);
    connect(&httpServerThread, &QThread::started, httpServer, &vexa::pc::HttpServer::initServer);
    connect(&httpServerThread, &QThread::finished, httpServer, &QObject::deleteLater);
    httpServerThread.start(QThread::InheritPriority);
}

int MainUserUi::startUpgrade()
{
    const DevicePtr device = flowDevice();
    if (!device) {
        qCritical() << "No device is selected";
        return -1;
    }
    qDebug() << "Start to get device uuid" << device->devUuid().toHex().toUpper();
    int result = -1;
    for (int attempt = 0; attempt < kUpgradeRequestAttempts && result != 0; ++attempt)
        result = device->reqDevUpgrade();
    qDebug() << "Require dev to upgrade, ret_val =" << result;
    return result;
}

void MainUserUi::onManualUpgrade()
{
    if (!camera.device() || !beginFlow("Manual upgrade"))
        return;
    const auto end = qScopeGuard([this] { endFlow(); });
    if (!confirmWarning(upgradeWarning()))
        return;
    DevicePtr device = flowDevice();
    if (!device) {
        flowCameraLost();
        return;
    }
    const QJsonObject devInfo = device->devInfo();
    device.reset();
    const QString chosen = QFileDialog::getOpenFileName(
        nullptr, tr("Choose Firmware"),
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
        QStringLiteral("*.bin"));
    qDebug() << "Chosen package:" << chosen;
    if (chosen.isEmpty())
        return;
    quint32 version = 0;
    bool closed = false;
    const QString stored = storeVerifiedPackage(
        chosen, devInfo.value(QStringLiteral("platform")).toString(), version, closed);
    if (closed)
        return;
    if (stored.isEmpty()) {
        MsgInfoUi box(this);
        box.setTitle(tr("Firmware Invalid"));
        box.setText(tr("Please select valid firmware package and try again!"));
        box.exec();
        return;
    }
    vexa::pc::FirmwareManager::get(devInfo).deleteAllFirmwareExcept(QFileInfo(stored).fileName());
    // The camera restarts during the upgrade and comes back as a new arrival, which is made
    // current again; the mark goes with the flow, so that it never takes the selection later.
    markedDevSn = flowSn();
    const auto unmark = qScopeGuard([this] { markedDevSn.clear(); });
    upgradeDownloaded(this, version > kLastNetUpgradePackage, false);
}

// The chosen file's package for the camera's platform into the store, checked on a thread of
// its own while a box says so; the path stored, or empty. `closed`: the user closed the box
// before the check ended, and nothing was stored.
QString MainUserUi::storeVerifiedPackage(const QString& chosen, const QString& platform,
                                         quint32& version, bool& closed)
{
    std::atomic<bool> cancelled{false};
    QString stored;
    quint32 found = 0;
    BackgroundTask check([&, store = firmwareStore()] {
        stored = ManualPackage::storeVerified(chosen, platform, store, cancelled, found);
    });
    MsgInfoUi box(this);
    box.setTitle(tr("Firmware upgrade info"));
    box.setText(tr("Verifying the firmware package, please wait..."));
    box.setButtonState(QMessageBox::Yes, false);
    connect(&check, &BackgroundTask::finished, &box, &MsgInfoUi::close);
    check.start();
    box.exec();
    closed = !check.isFinished();
    if (closed) {
        // Nothing is stored; the window waits for the check in its event loop, not on its
        // thread.
        cancelled = true;
        QEventLoop wait;
        connect(&check, &BackgroundTask::finished, &wait, &QEventLoop::quit);
        wait.exec();
        if (!stored.isEmpty())
            QFile::remove(stored);
        return {};
    }
    version = found;
    return stored;
}

void MainUserUi::onSoftwareUpgrade()
{
    if (!appUpdateInfo.isEmpty()) {
        onInfoFromServer(appUpdateInfo);
        return;
    }
    vexa::pc::CloudJobs::start(new vexa::pc::QueryFromServer(
        GlobalParams::get().getPcSoftwareInfo(), vexa::pc::QueryFromServer::QueryPcSoftware, this,
        QSharedPointer<QString>::create(QStringLiteral("onInfoFromServer"))));
}

void MainUserUi::onInfoFromServer(QJsonObject info)
{
    if (info.isEmpty()) {
        qDebug() << "No application update answer";
        return;
    }
    const QJsonValue version = info.value(QStringLiteral("version"));
    if (!version.isString())
        return;
    appUpdateInfo = info;
    if (Util::verStrToUint(version.toString())
        <= Util::verStrToUint(GlobalParams::getPcSoftwareVer()))
        return;
    settingsPanel->offerSoftwareUpgrade();
    if (m_flowRunning) {
        qInfo() << "Application update offered once the running flow ends";
        m_updateOfferPending = true;
        return;
    }
    beginFlow("Application update");
    const auto end = qScopeGuard([this] { endFlow(); });
    MsgInfoUi box(this);
    box.setTitle(tr("Software upgrade info"));
    box.setText(tr("New software is available: ") + version.toString() + tr("!") + QLatin1Char('\n')
                + getUgTipsInfo(appUpdateInfo));
    box.addButton(QMessageBox::No | QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes) {
        qDebug() << "Upgrade canceled";
        return;
    }
    qDebug() << "Start to download software and upgrade";
    const QString dir = QFileDialog::getExistingDirectory(
        this, tr("Choose Storage Path"), QDir::homePath() + QStringLiteral("/Downloads"),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    qDebug() << "dir_name =" << dir;
    if (dir.isEmpty())
        return;
    pkgDownloader->pkgQueryInfo = GlobalParams::get().getPcSoftwareInfo();
    pkgDownloader->pkgSaveDir = dir + QLatin1Char('/');
    if (!runDownload(tr("Downloading Software")))
        return;
    vexa::pc::InstallerLauncher::showFolder(dir + QLatin1Char('/') + pkgDownloader->getPkgName());
}

void MainUserUi::onExportLog()
{
    // Looked up once: the camera list may drop the camera between two look-ups.
    DevicePtr device = camera.device();
    if (!device || !beginFlow("Log export"))
        return;
    const auto end = qScopeGuard([this] { endFlow(); });
    const bool overNetwork = GlobalParams::get().upgrade_method != 0
                             || Util::verStrToUint(device->fwVersion()) <= kLastNetLogVersion;
    device.reset();
    if (overNetwork)
        extractLogByNet();
    else
        extractLogByUvc();
}

void MainUserUi::prepareWaitBox(MsgInfoUi& box)
{
    box.setTitle(tr("Extracting Log"));
    box.setText(tr("Please wait and keep the device connected!"));
    box.addButton(QMessageBox::Yes);
    box.setButtonState(QMessageBox::Yes, false);
    box.show();
}

void MainUserUi::extractLogByUvc()
{
    if (!confirmWarning(tr("Please make sure that you close all applications that may use KALVEN "
                           "Vuro or Vuro 4K during the log export, such as OBS Studio, Zoom, "
                           "Skype, and Google Meet, etc.")))
        return;
    if (!flowDevice()) {
        flowCameraLost();
        return;
    }
    // The camera restarts at the end of the export and comes back as a new arrival, which is
    // made current again, also after the flow when it comes back late; a camera the user
    // chooses meanwhile drops the mark.
    const QString sn = flowSn();
    markedDevSn = sn;
    const auto unmark = qScopeGuard([this, sn] {
        if (uvcDevices->getDevBySn(sn) && markedDevSn == sn)
            markedDevSn.clear();
    });
    MsgInfoUi box(this);
    prepareWaitBox(box);
    auto job = std::make_unique<UvcPatchUpgrade>(sn, UvcPatchUpgrade::UvcTaskExtractLog);
    connect(job.get(), &UvcPatchUpgrade::progressUpdate, &box,
            [&box](int value, const QString& msg) {
                if (value != 0)
                    box.setText(tr("Extract the log file successfully!") + QStringLiteral("\n\n")
                                + savedAsText(msg));
                else
                    box.setText(msg.isEmpty() ? tr("Extract log failed, please try again later!")
                                              : msg);
                box.setButtonState(QMessageBox::Yes, true);
            });
    job->start(QThread::InheritPriority);
    box.exec();
    job.reset();
}

// Where an exported file went: its name and its folder, the home folder written as "~".
QString MainUserUi::savedAsText(const QString& path)
{
    const QFileInfo file(path);
    QString folder = QDir::toNativeSeparators(file.absolutePath());
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    if (folder == home || folder.startsWith(home + QDir::separator()))
        folder = QLatin1Char('~') + folder.mid(home.size());
    return tr("Saved as %1 in the folder %2.").arg(file.fileName(), folder);
}

void MainUserUi::extractLogByNet()
{
    DevicePtr device = flowDevice();
    if (!device)
        return;
    MsgInfoUi box(this);
    prepareWaitBox(box);
    const QString sn = device->devSn();
    // The camera comes back in network mode and then restarts; the mark goes with the flow.
    markedDevSn = sn;
    const auto unmark = qScopeGuard([this] { markedDevSn.clear(); });
    const QString ip = device->devIp();
    const vexa::pc::MainWindowTimings::Values timings = vexa::pc::MainWindowTimings::current();
    if (device->devMode() == UvcDevice::DevModeUvc) {
        device->cameraPrepareLog();
        Util::delayMs(timings.logPreparePauseMs, kDelaySliceMs);
        if (device->reqDevChangeIpAddr(ip) != 0) {
            qCritical() << "Require device switch to net mode failed!";
            return;
        }
        device.reset();
        Util::delayMs(timings.addressChangePauseMs, kDelaySliceMs);
        if (!waitForNetMode(sn, ip)) {
            box.setText(tr("Extract log failed, please try again later!"));
            box.setButtonState(QMessageBox::Yes, true);
            box.exec();
            return;
        }
    }
    device = uvcDevices->getDevBySn(sn);
    const bool fetched = device && device->getDevLogFile() == 0;
    box.setText(fetched ? tr("Extract the log file successfully and device will reboot now!")
                        : tr("Extract log failed, please try again later!"));
    box.setButtonState(QMessageBox::Yes, true);
    device.reset();
    box.exec();
    if (const DevicePtr again = uvcDevices->getDevBySn(sn))
        again->reqDevReboot();
}

bool MainUserUi::waitForNetMode(const QString& sn, const QString& ip)
{
    const vexa::pc::MainWindowTimings::Values timings = vexa::pc::MainWindowTimings::current();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timings.netModeWaitMs) {
        const DevicePtr device = uvcDevices->getDevBySn(sn);
        if (device && device->devIp() == ip && device->devMode() == UvcDevice::DevModeNet)
            return true;
        Util::delayMs(timings.netModeLookMs, kDelaySliceMs);
    }
    return false;
}

void MainUserUi::onRestoreFactorySetting()
{
    DevicePtr device = camera.device();
    if (!device || !beginFlow("Factory reset"))
        return;
    const auto end = qScopeGuard([this] { endFlow(); });
    const bool gated = !device->is4K();
    const QString version = device->fwVersion();
    device.reset();
    if (gated && onPromptDevUpgrade(version, QStringLiteral("1.0.2.1"), QStringLiteral("1.0.5.1")))
        return;
    MsgInfoUi box(this);
    box.setTitle(tr("Restore Factory Settings"));
    box.setText(tr("Do you want to reset all settings immediately?"));
    box.addButton(QMessageBox::Yes | QMessageBox::No);
    // A reset cannot be taken back: a Return typed by habit must not start one.
    box.setDefaultButton(QMessageBox::No);
    box.keepOpen = true;
    if (box.exec() != QMessageBox::Yes)
        return;
    device = flowDevice();
    if (!device) {
        box.close();
        flowCameraLost();
        return;
    }
    // The stored settings cleared on success are the current camera's.
    if (m_flowSn != camera.sn) {
        qWarning() << "Factory reset of" << m_flowSn << "dropped: no longer the current camera";
        box.close();
        return;
    }
    box.setText(tr("Device is restoring the factory settings, please waiting..."));
    box.setButtonState(QMessageBox::Yes, false);
    box.removeButton(QMessageBox::No);
    bool restored = false;
    BackgroundTask reset(
        [device, &restored, waitMs = vexa::pc::MainWindowTimings::current().factoryResetWaitMs] {
            restored = restoreAndConfirm(device, waitMs);
        });
    device.reset();
    connect(&reset, &BackgroundTask::finished, &box, [this, &box, &restored] {
        // The box's last text may need more room than the one it waited with.
        box.keepOpen = false;
        box.setText(restored ? tr("Factory reset successfully!")
                             : tr("Factory reset failed, please try again later!"));
        box.setButtonState(QMessageBox::Yes, true);
        // A reset that failed changed nothing: the presets stay where the camera keeps them.
        if (!restored || m_flowSn != camera.sn)
            return;
        onResetDeviceSettings();
        if (!camera.is4KPortrait)
            onCurrDevStateRefresh();
    });
    reset.start();
    box.exec();
}

void MainUserUi::onResetDeviceSettings()
{
    if (!camera.device())
        return;
    for (PresetPosition* p : qAsConst(presetBtnList)) {
        p->x = p->y = p->z = 0;
        p->name.clear();
        p->zoom = 1.0;
        p->used = false;
        updatePrePosInfo(p->index);
    }
    updatePresetBtn();
    GlobalParams::get().setDevFocusMode(1, camera.sn);
}

void MainUserUi::onUpgradeManual()
{
    const GlobalParams& params = GlobalParams::get();
    QDesktopServices::openUrl(QUrl(params.language_type == 1 ? params.upgrade_manual_url_zh
                                                             : params.upgrade_manual_url_en));
}

void MainUserUi::onUpgradeHelp()
{
    MsgInfoUi box(this);
    box.setTitle(tr("Tips"));
    box.setText(upgradeWarning());
    box.setButtonText(QMessageBox::Yes, tr("Yes"));
    box.exec();
}

void MainUserUi::onDevChangedFromSleepUi(int index)
{
    if (index >= 0 && index < devBtnList.size())
        chooseCamera(devBtnList.at(index));
}
