#include "uvc/commands/AiGimbalCommands.h"

#include "uvc/commands/ByteWriter.h"
#include "uvc/commands/WireValues.h"
#include "uvc/device/DeviceState.h"
#include "uvc/transport/ProtocolMsg.h"

#include <QDebug>

namespace vexa::pc {

struct AiGimbalCommands::Command
{
    FrameCommand frame;
    int guards;
};

namespace {

using Cmd = FrameCommand;
constexpr uint8_t kAi = ProtocolMsg::kNodeAi;
constexpr uint8_t kGimbal = ProtocolMsg::kNodeGimbal;
constexpr uint8_t kSetAi = ProtocolMsg::kSetAi;
constexpr uint8_t kSetGimbal = ProtocolMsg::kSetGimbal;
constexpr int kAll = DeviceState::GuardsAll;
constexpr int kNotNetMainSys = DeviceState::GuardNotNet | DeviceState::GuardMainSys;

// The speed-control command's fixed fields, sent as they are.
constexpr uint8_t kSpeedCtrlMode = 3;
constexpr float kSpeedCtrlLimit = 200.0f;

// Response data each query reads: the AI status up to the portrait tracking mode (byte 37),
// the power-on position up to its zoom (bytes 16-19), the attitude's three words.
constexpr int kAiStatusBytes = 38;
constexpr int kBootPosBytes = 20;
constexpr int kAttitudeBytes = 6;

// Tracking modes other than 0-2 are reported as 0 (standard).
uint8_t trackingMode(uint8_t raw)
{
    return raw >= 3 ? 0 : raw;
}

}  // namespace

AiGimbalCommands::AiGimbalCommands(DeviceChannel& channel)
    : m_sender(channel)
{
}

int AiGimbalCommands::queue(const Command& command, const ByteWriter& payload, const char* function)
{
    if (!m_sender.guards(command.guards, function))
        return -1;
    return m_sender.sendAsync(command.frame, payload, function);
}

bool AiGimbalCommands::query(const Command& command, QByteArray& reply, int needed,
                             const char* function)
{
    return m_sender.guards(command.guards, function) && exchange(command, reply, needed, function);
}

bool AiGimbalCommands::exchange(const Command& command, QByteArray& reply, int needed,
                                const char* function)
{
    return m_sender.sendSync(command.frame, ByteWriter::none(), reply, function) == 0
           && CommandSender::replyCovers(reply, needed, function);
}

int AiGimbalCommands::aiSetGestureCtrlIndividual(int gesture, bool on)
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x090}, kAll};
    uint8_t payload[2];
    return queue(kCommand, ByteWriter(payload, sizeof payload).u8(uint8_t(gesture)).u8(on),
                 Q_FUNC_INFO);
}

int AiGimbalCommands::aiGetAiStatus(AiStatus* out, QSharedPointer<QString> slot, QObject* receiver,
                                    GetMethod m)
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x092}, kAll};
    if (!m_sender.guards(kCommand.guards, Q_FUNC_INFO))
        return -1;
    if (m == GetNonBlock) {
        return m_sender.sendNonBlock(kCommand.frame, ByteWriter::none(), std::move(slot), receiver,
                                     Q_FUNC_INFO);
    }
    if (!out)
        return -1;
    QByteArray reply;
    if (!exchange(kCommand, reply, kAiStatusBytes, Q_FUNC_INFO))
        return -1;
    const auto* data = reinterpret_cast<const uint8_t*>(reply.constData());
    out->gestureTarget = data[30];
    out->gestureZoom = data[31];
    out->trackMode = trackingMode(data[32]);
    out->trackModeVertical = trackingMode(data[37]);
    out->trackModeVerticalRaw = data[37];
    out->zoomFactor = wire::f32(data + 33);
    qDebug() << "AI Status: " << int(out->gestureTarget) << int(out->gestureZoom)
             << int(out->trackMode) << out->zoomFactor;
    return 0;
}

int AiGimbalCommands::aiSetButtonSwitchForMe(bool on)
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x094}, kAll};
    uint8_t payload[1];
    return queue(kCommand, ByteWriter(payload, sizeof payload).u8(on), Q_FUNC_INFO);
}

int AiGimbalCommands::aiGimbalSpeedCtrl(double a, double b)
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x023}, kAll};
    uint8_t payload[13];
    ByteWriter w(payload, sizeof payload);
    w.u8(kSpeedCtrlMode).f32(kSpeedCtrlLimit).f32(float(a)).f32(float(b));
    return queue(kCommand, w, Q_FUNC_INFO);
}

int AiGimbalCommands::aiSetGestureZoomFactor(float factor)
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x093}, kAll};
    uint8_t payload[4];
    return queue(kCommand, ByteWriter(payload, sizeof payload).f32(factor), Q_FUNC_INFO);
}

int AiGimbalCommands::aiSetGimbalBootPos(float x, float y, float z, float zoom)
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x035}, kAll};
    uint8_t payload[16];
    return queue(kCommand, ByteWriter(payload, sizeof payload).f32(x).f32(y).f32(z).f32(zoom),
                 Q_FUNC_INFO);
}

int AiGimbalCommands::aiGetGimbalBootPos(float& x, float& y, float& z, float& zoom)
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x036}, kAll};
    QByteArray reply;
    if (!query(kCommand, reply, kBootPosBytes, Q_FUNC_INFO))
        return -1;
    // Bytes 0-3 carry nothing the host reads.
    const auto* data = reinterpret_cast<const uint8_t*>(reply.constData());
    x = wire::f32(data + 4);
    y = wire::f32(data + 8);
    z = wire::f32(data + 12);
    zoom = wire::f32(data + 16);
    return 0;
}

int AiGimbalCommands::aiTrgGimbalBootPos()
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x03A}, kAll};
    return queue(kCommand, ByteWriter::none(), Q_FUNC_INFO);
}

int AiGimbalCommands::aiSetEnabled(bool on)
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x051}, kNotNetMainSys};
    uint8_t payload[2];
    return queue(kCommand, ByteWriter(payload, sizeof payload).u8(0).u8(on), Q_FUNC_INFO);
}

int AiGimbalCommands::aiSetTrackingMode(int mode)
{
    static constexpr Command kCommand{Cmd{kAi, kSetAi, 0x091}, DeviceState::GuardNotNet};
    uint8_t payload[1];
    return queue(kCommand, ByteWriter(payload, sizeof payload).u8(uint8_t(mode)), Q_FUNC_INFO);
}

int AiGimbalCommands::gimbalLock(bool on)
{
    static constexpr Command kCommand{Cmd{kGimbal, kSetGimbal, 0x022}, kAll};
    uint8_t payload[3];
    return queue(kCommand, ByteWriter(payload, sizeof payload).u8(on).u8(on).u8(on), Q_FUNC_INFO);
}

int AiGimbalCommands::gimbalSpeedCtrl(double a, double b)
{
    static constexpr Command kCommand{Cmd{kGimbal, kSetGimbal, 0x004}, kAll};
    uint8_t payload[6];
    ByteWriter w(payload, sizeof payload);
    w.s16(0).s16(wire::hundredths(a)).s16(wire::hundredths(b));
    return queue(kCommand, w, Q_FUNC_INFO);
}

int AiGimbalCommands::gimbalGetAttitudeInfo(int16_t& x, int16_t& y, int16_t& z)
{
    static constexpr Command kCommand{Cmd{kGimbal, kSetGimbal, 0x001}, kAll};
    QByteArray reply;
    if (!query(kCommand, reply, kAttitudeBytes, Q_FUNC_INFO))
        return -1;
    const auto* data = reinterpret_cast<const uint8_t*>(reply.constData());
    x = wire::s16(data);
    y = wire::s16(data + 2);
    z = wire::s16(data + 4);
    qDebug() << "x =" << x / 100.0 << "; y =" << y / 100.0 << "; z =" << z / 100.0;
    return 0;
}

int AiGimbalCommands::gimbalSetSpeedPosition(int16_t x, int16_t y, int16_t z, double sx, double sy,
                                             double sz)
{
    static constexpr Command kCommand{Cmd{kGimbal, kSetGimbal, 0x006}, kAll};
    uint8_t payload[12];
    ByteWriter w(payload, sizeof payload);
    w.s16(wire::hundredths(sx)).s16(wire::hundredths(sy)).s16(wire::hundredths(sz));
    w.s16(x).s16(y).s16(z);
    return queue(kCommand, w, Q_FUNC_INFO);
}

}  // namespace vexa::pc
