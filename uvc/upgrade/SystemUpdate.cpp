#include "uvc/upgrade/SystemUpdate.h"

#include "package/FirmwarePackage.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/upgrade/BsptPatchList.h"
#include "uvc/upgrade/UpgradeCamera.h"
#include "uvc/upgrade/UpgradeCommands.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgraderDownload.h"
#include "uvc/upgrade/UpgraderUpload.h"
#include "uvc/upgrade/UploadFileCompressor.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace vexa::pc {

namespace {

const char* const kHeadFile = "fwheader.bin";
const char* const kImageFile = "devFw.bin";
const char* const kPatchListFile = "patch.bin";

constexpr int kListStepsFull = 10;
constexpr int kListStepsUgsys = 2;
constexpr int kUploadStepsFull = 28;
constexpr int kUploadStepsUgsys = 8;
constexpr int kDirectUploadSteps = 12;
constexpr int kAfterListMs = 300;
constexpr int kAfterBspatchMs = 100;
constexpr int kBspatchPollMs = 1000;
constexpr int kBspatchPolls = 60;
constexpr int kInstallPauseMs = 300;
constexpr int kExitRounds = 60;
constexpr int kExitRoundUgsysMs = 2000;
constexpr int kExitRoundFullMs = 3000;
constexpr int kProgressAfterUgsys = 21;
constexpr int kProgressCapFull = 98;
constexpr int kBeforeReopenMs = 2000;
constexpr int kMagicReads = 3;
constexpr int kMagicRetryMs = 500;
// From the upgrade program's exit to the camera listed again in its new main system: the
// install, a restart and the list's set-up of the camera.
constexpr int kBackInMainSystemMs = 120000;

constexpr char kRemovePatchList[] = "rm -f /app/updater/fwpt &";
constexpr char kDropCaches[] = "echo 3 > /proc/sys/vm/drop_caches; free &";
// Built to fit: a shell text the record cannot hold is never sent.
static_assert(sizeof kRemovePatchList - 1 <= UpgradeCommands::kMaxShellText, "fits its record");
static_assert(sizeof kDropCaches - 1 <= UpgradeCommands::kMaxShellText, "fits its record");

}  // namespace

SystemUpdate::SystemUpdate(UpgradeSession& session, UpgradeCamera& camera,
                           VideoPacketReceiver& receiver, const QString& workDir)
    : m_session(session)
    , m_camera(camera)
    , m_receiver(receiver)
    , m_dir(workDir)
{
}

bool SystemUpdate::isUgsys(const FirmwarePackage& pkg) const
{
    return pkg.pkgType == FirmwarePackage::PkgTypeUgsys;
}

bool SystemUpdate::updateSysForNewDev(FirmwarePackage& pkg)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QList<uint32_t> bounds;
    if (!sendPatchHead(pkg, bounds) || !supportsStreamFormat() || !fetchImage(pkg)
        || !sendPatchList(pkg, bounds) || !applyPatch() || !install(pkg, true)) {
        return false;
    }
    qInfo() << "upgrade take" << elapsed.elapsed() << "ms";
    const bool ugsys = isUgsys(pkg);
    // The camera comes back in its new main system as a normal camera for hot-plug.
    if (!ugsys)
        m_camera.handBackOrig();
    if (!awaitProgramExit(ugsys ? kExitRoundUgsysMs : kExitRoundFullMs,
                          ugsys ? kProgressAfterUgsys : kProgressCapFull)) {
        qInfo() << "timeout upgrade take" << elapsed.elapsed() << "ms";
        qCritical() << "upgrade timeout";
        return false;
    }
    qInfo() << "upgrade take" << elapsed.elapsed() << "ms";
    return ugsys ? reopenUpgradeProgram(18) : confirmInstalled(pkg);
}

// Only the camera back in its main system at the package's version proves the install: an
// upgrade program that went silent may still run the old firmware.
bool SystemUpdate::confirmInstalled(const FirmwarePackage& pkg)
{
    if (m_camera.awaitBackInMainSystem(pkg.pkgHeader.version, kBackInMainSystemMs))
        return true;
    qCritical() << "Camera not back in its main system at" << pkg.pkgHeader.version;
    return false;
}

// The camera restarts into its new upgrade program; the job opens it again.
bool SystemUpdate::reopenUpgradeProgram(int seconds)
{
    m_session.setProgress(kProgressAfterUgsys);
    if (!m_session.pause(kBeforeReopenMs) || !m_camera.reopenWithDelay(seconds, 6)) {
        qCritical() << "reopenWithDelay failed";
        return false;
    }
    return true;
}

bool SystemUpdate::sendPatchHead(FirmwarePackage& pkg, QList<uint32_t>& bounds)
{
    QString head = m_dir + QLatin1String(kHeadFile);
    const QString upload = head + QStringLiteral(".lzma");
    if (!pkg.generateFwPatchHead(head, bounds)) {
        qCritical() << "generate patch file header failed";
        return false;
    }
    const bool compressed = UploadFileCompressor::fileCompress(head, upload);
    QFile::remove(head);
    if (!compressed) {
        qCritical() << "compress failed" << upload;
        return false;
    }
    const bool sent = UpgraderUpload(m_session, m_camera)
                          .run(upload, QString::fromLatin1(UpgradeCommands::kRemoteFw), true, 0);
    QFile::remove(upload);
    if (!sent) {
        qCritical() << "fileUploadByUvc failed" << upload;
        return false;
    }
    return true;
}

bool SystemUpdate::supportsStreamFormat()
{
    if (m_camera.streamFormat() != CaptureHooks::ImageFormatMjpeg) {
        const std::optional<uint32_t> version = m_camera.programVersion();
        if (!version || *version < kYuy2DownloadVersion) {
            qCritical();
            return false;
        }
    }
    if (!UpgradeCommands(m_camera).send(
            UpgradeCommands::streamTypeRecord(m_camera.streamFormat()))) {
        qCritical() << "UG_UVC_UP_CMD_STREAM_TYPE failed";
        return false;
    }
    return true;
}

bool SystemUpdate::fetchImage(FirmwarePackage& pkg)
{
    // The camera rebuilds an image of its flash in the package's layout from the patch head.
    if (!UpgraderDownload(m_session, m_camera, m_receiver)
             .run(QString::fromLatin1(UpgradeCommands::kRemoteFw),
                  m_dir + QLatin1String(kImageFile), pkg.pkgHeader.totalSize, true)) {
        qCritical() << "download fwpkg failed";
        return false;
    }
    return true;
}

bool SystemUpdate::sendPatchList(FirmwarePackage& pkg, const QList<uint32_t>& bounds)
{
    const QString image = m_dir + QLatin1String(kImageFile);
    const QString list = m_dir + QLatin1String(kPatchListFile);
    const bool ugsys = isUgsys(pkg);
    const bool made = BsptPatchList(m_session).bspatchListGenerate(
        image, pkg.pkgPath, list, bounds, ugsys ? kListStepsUgsys : kListStepsFull);
    QFile::remove(image);
    if (!made) {
        qCritical() << "generate bsdiff patch list failed" << image << pkg.pkgPath;
        QFile::remove(list);
        return false;
    }
    qInfo() << "bsdiff successfully" << image << pkg.pkgPath;
    const qint64 size = QFileInfo(list).size();
    if (size > qint64(pkg.pkgHeader.totalSize) / 2)
        qCritical() << "How can be fw bs patch so large " << size;
    qInfo() << "firmware package bspatch size" << size;
    const bool sent = UpgraderUpload(m_session, m_camera)
                          .run(list, QString::fromLatin1(UpgradeCommands::kRemotePatchList), false,
                               ugsys ? kUploadStepsUgsys : kUploadStepsFull);
    QFile::remove(list);
    if (!sent) {
        qCritical() << "fileUploadByUvc failed" << UpgradeCommands::kRemotePatchList;
        return false;
    }
    return m_session.pause(kAfterListMs);
}

bool SystemUpdate::applyPatch()
{
    UpgradeCommands commands(m_camera);
    if (!commands.send(UpgradeCommands::bspatchRecord())) {
        qCritical() << "UG_UVC_UP_CMD_BSPATCH failed";
        return false;
    }
    if (!m_session.pause(kAfterBspatchMs))
        return false;
    UpgradeCommands::Record state;
    for (int polls = 0;; ++polls) {
        if (!commands.readState(state, 2)) {
            qCritical() << "get bspatch state failed";
            return false;
        }
        if (state[0] != UpgradeCommands::Bspatch) {
            qCritical() << "invalid bspatch state data[0] " << state[0];
            return false;
        }
        if (polls == 0)
            qInfo() << "start bspatch fw successfully";
        switch (state[1]) {
        case UpgradeCommands::BspatchIdle:
            qCritical() << "bspatch state idle";
            return false;
        case UpgradeCommands::BspatchFailed:
            qCritical() << "bspatch state failed";
            return false;
        case UpgradeCommands::BspatchDone:
            qInfo() << "bspatch fw successfully";
            return true;
        default:
            break;
        }
        if (polls == kBspatchPolls) {
            qCritical() << "bspatch state still busy after" << kBspatchPolls << "reads";
            return false;
        }
        if (!m_session.pause(kBspatchPollMs))
            return false;
    }
}

bool SystemUpdate::install(FirmwarePackage& pkg, bool patched)
{
    UpgradeCommands commands(m_camera);
    if (patched) {
        qInfo() << "bspatch fw end successfully";
        m_session.raiseProgress();
        if (!m_session.pause(kInstallPauseMs))
            return false;
    }
    if (!commands.send(UpgradeCommands::plain(UpgradeCommands::FreeSource))) {
        qCritical() << "UG_UVC_UP_CMD_FREE_SOURCE failed";
        return false;
    }
    if (!m_session.pause(kInstallPauseMs))
        return false;
    if (patched) {
        qDebug() << kRemovePatchList;
        commands.syscall(kRemovePatchList);
        if (!m_session.pause(kInstallPauseMs))
            return false;
    }
    qDebug() << kDropCaches;
    commands.syscall(kDropCaches);
    return rename(pkg);
}

bool SystemUpdate::rename(FirmwarePackage& pkg)
{
    if (!UpgradeCommands(m_camera).send(
            UpgradeCommands::renameRecord(pkg.getDeviceType(), pkg.pkgHeader.version))) {
        qCritical() << "UG_UVC_UP_CMD_RENAME_FW failed";
        return false;
    }
    return true;
}

bool SystemUpdate::awaitProgramExit(int roundMs, int progressCap)
{
    UpgradeCommands commands(m_camera);
    for (int round = 0; round < kExitRounds; ++round) {
        if (!m_session.pause(roundMs))
            return false;
        if (m_session.progress() < progressCap)
            m_session.raiseProgress();
        if (!programStillRuns(commands))
            return true;
    }
    return false;
}

// The program has gone once it answers something else, or no longer answers at all (the
// camera left the bus to restart). A single lost read proves nothing and is asked again.
bool SystemUpdate::programStillRuns(UpgradeCommands& commands)
{
    for (int read = 1;; ++read) {
        switch (commands.readMagic()) {
        case UpgradeCommands::Magic::Helper:
        case UpgradeCommands::Magic::UpgradeProgram:
            return true;
        case UpgradeCommands::Magic::Other:
            return false;
        case UpgradeCommands::Magic::NoAnswer:
            break;
        }
        if (read == kMagicReads) {
            qInfo() << "Upgrade program no longer answers";
            return false;
        }
        qWarning() << "Magic read failed, reading again";
        if (!m_session.pause(kMagicRetryMs))
            return true;  // cancelled: the round's own wait ends the job
    }
}

bool SystemUpdate::updateUpgradeSystemDirectly(FirmwarePackage& pkg)
{
    if (!UpgraderUpload(m_session, m_camera)
             .run(pkg.pkgPath, QString::fromLatin1(UpgradeCommands::kRemoteFw), false,
                  kDirectUploadSteps)) {
        qCritical() << "fileUploadUvcTrans failed" << pkg.pkgPath;
        return false;
    }
    if (!install(pkg, false))
        return false;
    if (!awaitProgramExit(kExitRoundUgsysMs, kProgressAfterUgsys)) {
        qCritical() << "upgrade timeout";
        return false;
    }
    return reopenUpgradeProgram(16);
}

}  // namespace vexa::pc
