#include "uvc/upgrade/LogExtraction.h"

#include "comm/Util.h"
#include "package/PackageNaming.h"
#include "uvc/commands/WireValues.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/SystemUpdate.h"
#include "uvc/upgrade/UpgradeCamera.h"
#include "uvc/upgrade/UpgradeCommands.h"
#include "uvc/upgrade/UpgradeProcedure.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgradeTexts.h"
#include "uvc/upgrade/UpgraderDownload.h"

#include <QDebug>

namespace vexa::pc {

namespace {

constexpr int kAfterPrepareMs = 1000;
constexpr int kAfterFailureMs = 100;
constexpr int kPackWaitMs = 2000;
constexpr int kAfterRebootMs = 1000;
constexpr int kPackStateBytes = 6;
constexpr int kTestRestarts = 10;
constexpr char kReboot[] = "reboot";
static_assert(sizeof kReboot - 1 <= UpgradeCommands::kMaxShellText, "fits its record");

}  // namespace

LogExtraction::LogExtraction(UpgradeSession& session, UpgradeCamera& camera,
                             VideoPacketReceiver& receiver)
    : m_session(session)
    , m_camera(camera)
    , m_receiver(receiver)
{
}

QString LogExtraction::archiveName(const QDateTime& begun, const QString& sn)
{
    return QStringLiteral("%1vexa_log_%2.tar.gz")
        .arg(begun.toString(QStringLiteral("yyyyMMdd_hhmmss_")), PackageNaming::safeComponent(sn));
}

bool LogExtraction::extractLogFromDev(QString& msg)
{
    msg.clear();
    UvcDevice& device = *m_camera.cur();
    if (device.streamIsOccupied()) {
        qWarning() << "streamIsOccupied";
        msg = UpgradeTexts::busyWarning();
        return cleanUp();
    }
    if (Util::verStrToUint(device.fwVersion()) <= UpgradeProcedure::kOldFirmware) {
        qWarning() << "Device version is too low:" << device.fwVersion();
        return cleanUp();
    }
    uint32_t size = 0;
    QString path;
    if (!takeToUpgradeProgram() || !packLog(size) || !download(size, path))
        return cleanUp();
    if (!restartCamera())
        return false;
    msg = path;
    return true;
}

bool LogExtraction::takeToUpgradeProgram()
{
    UvcDevice& device = *m_camera.cur();
    if (device.sysType() == UvcDevice::DevMainSys) {
        device.cameraPrepareLog();
        if (!m_session.pause(kAfterPrepareMs))
            return false;
        device.reqDevUpgrade();
        if (!m_camera.reopenWithDelay(7, -1)) {
            qCritical() << "reopenWithDelay failed";
            m_session.pause(kAfterFailureMs);
            return false;
        }
    }
    if (m_camera.streamFormat() != CaptureHooks::ImageFormatMjpeg) {
        const std::optional<uint32_t> version = m_camera.programVersion();
        if (!version || *version < SystemUpdate::kYuy2DownloadVersion)
            return false;
    }
    return true;
}

bool LogExtraction::packLog(uint32_t& size)
{
    UpgradeCommands commands(m_camera);
    if (!commands.send(UpgradeCommands::streamTypeRecord(m_camera.streamFormat()))) {
        qCritical() << "UG_UVC_UP_CMD_STREAM_TYPE failed";
        return false;
    }
    if (!commands.send(UpgradeCommands::plain(UpgradeCommands::PackLog))) {
        qCritical() << "UG_UVC_UP_CMD_PACK_LOG failed";
        return false;
    }
    if (!m_session.pause(kPackWaitMs))
        return false;
    UpgradeCommands::Record state;
    if (!commands.readState(state, kPackStateBytes)) {
        qCritical() << "get UG_UVC_UP_CMD_PACK_LOG state failed";
        return false;
    }
    if (state[0] != UpgradeCommands::PackLog) {
        qCritical() << "invalid UG_UVC_UP_CMD_PACK_LOG state data[0] " << state[0];
        return false;
    }
    size = wire::u32(state.data() + 1);
    if (size == 0) {
        qCritical() << "Get log file size failed";
        return false;
    }
    return true;
}

bool LogExtraction::download(uint32_t size, QString& path)
{
    path = UpgradeSession::logDir() + archiveName(QDateTime::currentDateTime(), m_session.sn());
    if (!UpgraderDownload(m_session, m_camera, m_receiver)
             .run(QString::fromLatin1(kRemoteArchive), path, size, false)) {
        qCritical() << "download failed";
        return false;
    }
    return true;
}

bool LogExtraction::restartCamera()
{
    m_camera.handBackOrig();
    if (!UpgradeCommands(m_camera).syscall(kReboot))
        return cleanUp();
    m_session.pause(kAfterRebootMs);
    m_camera.releaseCur(false);
    return true;
}

// Only the upgrade program takes shell records; in the main system the same selector is a
// camera switch.
bool LogExtraction::runsUpgradeProgram() const
{
    return m_camera.curIsOwn() || m_camera.orig().sysType() == UvcDevice::DevUgSys;
}

bool LogExtraction::cleanUp()
{
    m_camera.handBackOrig();
    if (UvcDevice* device = m_camera.cur()) {
        device->deinitAvCapture();
        if (runsUpgradeProgram())
            UpgradeCommands(m_camera).syscall(kReboot);
        if (!m_camera.curIsOwn())
            return false;
    }
    m_camera.releaseCur(false);
    m_session.pause(kAfterRebootMs);
    if (m_camera.origStillListed())
        m_camera.settleOrig();
    return false;
}

bool LogExtraction::test()
{
    for (int i = 0; i < kTestRestarts; ++i) {
        if (!m_camera.reopenWithDelay(12, -1))
            break;
    }
    m_camera.releaseCur(true);
    m_camera.handBackOrig();
    UvcDevice& orig = m_camera.orig();
    const bool ready = orig.open() == 0 && orig.initDev();
    m_session.report(kErrCodeFailure, UpgradeTexts::upgradeFailed());
    return ready;
}

}  // namespace vexa::pc
