#include "uvc/commands/UpgradeRequests.h"

#include "comm/GlobalParams.h"
#include "comm/Util.h"
#include "uvc/commands/ByteWriter.h"
#include "uvc/device/DeviceState.h"
#include "uvc/net/HttpNetControlPath.h"
#include "uvc/transport/ProtocolMsg.h"

#include <QDebug>
#include <QMessageLogger>
#include <QMutexLocker>

#include <cstring>

namespace vexa::pc {

namespace {

constexpr uint8_t kSystem = ProtocolMsg::kNodeSystem;
constexpr uint8_t kCamera = ProtocolMsg::kNodeCamera;
constexpr uint8_t kSetSystem = ProtocolMsg::kSetSystem;
constexpr FrameCommand kStartUpgrade{kSystem, kSetSystem, 0x061};
constexpr FrameCommand kChangeIp{kSystem, kSetSystem, 0x064};
// The upgrade indication goes to the camera module although it is a System command.
constexpr FrameCommand kIndicateUpgrade{kCamera, kSetSystem, 0x001};
constexpr FrameCommand kUgMode{kSystem, kSetSystem, 0x066};
constexpr FrameCommand kShellCommand{kCamera, ProtocolMsg::kSetCamera, 0x1CD};

// Server mode byte of the upgrade request: 3 for a camera in its main system, 0 for a camera the
// upgrader already owns. The address change always says 3.
constexpr uint8_t kServerModeMain = 3;
constexpr uint8_t kServerModeUpgrade = 0;
constexpr uint8_t kIndicateUpgradeOn = 1;
constexpr uint8_t kShellKind = 0x14;

// The camera copies its factory logs and files into the folder a log export collects.
const char* const kPrepareLogCommands[] = {
    "cp /app/private/LogFac* /log/ai/ -rf &",
    "cp /factory/*.json /log/ai/ &",
};
constexpr int kPrepareLogPauseMs = 500;
constexpr int kEventSliceMs = 100;

constexpr int I = DeviceState::GuardInited;
constexpr int N = DeviceState::GuardNotNet;
constexpr int M = DeviceState::GuardMainSys;

// A dotted IPv4 address packed like a version (first part in the highest byte); it travels
// little-endian, so its last part comes first.
uint32_t packedAddress(const QString& ip)
{
    return Util::verStrToUint(ip);
}

}  // namespace

UpgradeRequests::UpgradeRequests(DeviceChannel& channel)
    : m_sender(channel)
{
}

QString UpgradeRequests::serverIpFor(const QString& devIp)
{
    return devIp.left(devIp.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".20");
}

void UpgradeRequests::setNetControlPath(std::shared_ptr<NetControlPath> path)
{
    QMutexLocker locker(&m_netMutex);
    m_netPath = std::move(path);
}

std::shared_ptr<NetControlPath> UpgradeRequests::netControlPath()
{
    QMutexLocker locker(&m_netMutex);
    // Made when first needed, so that whoever puts a camera object in network mode has nothing
    // to wire.
    if (!m_netPath && m_sender.state().devMode() == DeviceState::DevModeNet)
        m_netPath = std::make_shared<HttpNetControlPath>(m_sender.state());
    return m_netPath;
}

std::shared_ptr<NetControlPath> UpgradeRequests::netPath(const char* function)
{
    auto path = netControlPath();
    if (!path)
        QMessageLogger(nullptr, 0, function).critical() << "No network control path for the device";
    return path;
}

int UpgradeRequests::reqDevUpgrade()
{
    if (!m_sender.guards(I, Q_FUNC_INFO))
        return -1;
    const DeviceState& state = m_sender.state();
    const QString devIp = state.devIp();
    qInfo() << "Require device to upgrade:" << devIp;
    const QString server = serverIpFor(devIp);
    const uint16_t port = GlobalParams::get().host_port;
    if (state.devMode() == DeviceState::DevModeNet) {
        const auto path = netPath(Q_FUNC_INFO);
        return path ? path->startUpgrade(server, port) : -1;
    }
    const uint8_t mode = state.devMode() == DeviceState::DevModeUpgrade ? kServerModeUpgrade
                                                                        : kServerModeMain;
    uint8_t payload[7];
    ByteWriter w(payload, sizeof payload);
    w.u32(packedAddress(server)).u16(port).u8(mode);
    return m_sender.sendForMode(kStartUpgrade, w, Q_FUNC_INFO, false);
}

int UpgradeRequests::reqDevChangeIpAddr(const QString& ip)
{
    if (!m_sender.guards(I, Q_FUNC_INFO))
        return -1;
    if (m_sender.state().devMode() == DeviceState::DevModeNet) {
        const auto path = netPath(Q_FUNC_INFO);
        return path ? path->changeIp(ip) : -1;
    }
    uint8_t payload[5];
    ByteWriter w(payload, sizeof payload);
    w.u32(packedAddress(ip)).u8(kServerModeMain);
    return m_sender.sendAsync(kChangeIp, w, Q_FUNC_INFO);
}

int UpgradeRequests::cameraPrepareLog()
{
    if (!m_sender.guards(I | N | M, Q_FUNC_INFO))
        return -1;
    bool first = true;
    for (const char* command : kPrepareLogCommands) {
        if (!first)
            Util::delayMs(kPrepareLogPauseMs, kEventSliceMs);
        first = false;
        uint8_t payload[ProtocolMsg::kMaxPayloadSize];
        ByteWriter w(payload, sizeof payload);
        const int length = static_cast<int>(std::strlen(command)) + 1;  // with its NUL
        w.u8(kShellKind).bytes(command, length);
        w.zeros(ProtocolMsg::kMaxPayloadSize - w.length());
        // The camera answers, but nothing waits for it; a failure is only logged.
        m_sender.sendForMode(kShellCommand, w, Q_FUNC_INFO, true);
    }
    return 0;
}

int UpgradeRequests::syncByteRequest(const FrameCommand& cmd, uint8_t argument,
                                     const char* function)
{
    uint8_t payload[1];
    QByteArray reply;
    if (m_sender.sendSync(cmd, ByteWriter(payload, 1).u8(argument), reply, function) != 0
        || !CommandSender::replyCovers(reply, 1, function)) {
        return -1;
    }
    return static_cast<int8_t>(reply.at(0));
}

int UpgradeRequests::cameraIndicateUpgrade()
{
    if (!m_sender.guards(I | N | M, Q_FUNC_INFO))
        return -1;
    return syncByteRequest(kIndicateUpgrade, kIndicateUpgradeOn, Q_FUNC_INFO);
}

int UpgradeRequests::setUgMode(uint8_t mode)
{
    if (!m_sender.guards(I | N, Q_FUNC_INFO))
        return -1;
    return syncByteRequest(kUgMode, mode, Q_FUNC_INFO);
}

int UpgradeRequests::getDevLogFile()
{
    if (!m_sender.guards(I, Q_FUNC_INFO))
        return -1;
    if (m_sender.state().devMode() != DeviceState::DevModeNet) {
        qWarning() << "Only supported in net mode";
        return -1;
    }
    const auto path = netPath(Q_FUNC_INFO);
    return path ? path->downloadLog() : -1;
}

bool UpgradeRequests::reqDevReboot()
{
    if (m_sender.state().devMode() != DeviceState::DevModeNet) {
        qWarning() << "Only supported in net mode";
        return false;
    }
    const auto path = netPath(Q_FUNC_INFO);
    return path && path->reboot();
}

}  // namespace vexa::pc
