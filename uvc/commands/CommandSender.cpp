#include "uvc/commands/CommandSender.h"

#include "uvc/commands/ByteWriter.h"
#include "uvc/commands/WireValues.h"
#include "uvc/device/DeviceState.h"
#include "uvc/transport/DeviceChannel.h"
#include "uvc/transport/XuSelectors.h"

#include <QMessageLogger>

namespace vexa::pc {

namespace {

const char* const kAsyncFailed = "Error occurred in sendMsgAsync, ret_val =";
const char* const kSyncFailed = "Error occurred in sendMsgSync, ret_val =";

int failed(const char* function, const char* text, int ret)
{
    QMessageLogger(nullptr, 0, function).critical() << text << ret;
    return -1;
}

}  // namespace

CommandSender::CommandSender(DeviceChannel& channel)
    : m_channel(channel)
{
}

DeviceState& CommandSender::state()
{
    return m_channel.deviceState();
}

const DeviceState& CommandSender::state() const
{
    return m_channel.deviceState();
}

bool CommandSender::guards(int guards, const char* function) const
{
    return state().checkGuards(guards, function);
}

bool CommandSender::frameFor(const FrameCommand& cmd, const ByteWriter& payload,
                             ProtocolMsg::FrmPacket& pkt, const char* function)
{
    // Our payloads are fixed by their commands; one that did not fit is a bug, never sent cut.
    if (payload.overflowed()) {
        QMessageLogger(nullptr, 0, function).critical()
            << "Payload longer than" << ProtocolMsg::kMaxPayloadSize << "bytes";
        return false;
    }
    pkt = ProtocolMsg::buildRequest(cmd.receiver, cmd.set, cmd.id, payload.data(),
                                    payload.length());
    return true;
}

int CommandSender::sendAsync(const FrameCommand& cmd, const ByteWriter& payload,
                             const char* function, bool needReply)
{
    ProtocolMsg::FrmPacket pkt;
    if (!frameFor(cmd, payload, pkt, function))
        return failed(function, kAsyncFailed, DeviceState::ErrFrameTooLong);
    const int ret = m_channel.sendMsgAsync(pkt, needReply);
    return ret == DeviceState::ErrNone ? 0 : failed(function, kAsyncFailed, ret);
}

int CommandSender::sendDirect(const FrameCommand& cmd, const ByteWriter& payload,
                              const char* function)
{
    ProtocolMsg::FrmPacket pkt;
    if (!frameFor(cmd, payload, pkt, function))
        return failed(function, kAsyncFailed, DeviceState::ErrFrameTooLong);
    const int ret = m_channel.sendMsgAsyncDirectly(pkt);
    return ret == DeviceState::ErrNone ? 0 : failed(function, kAsyncFailed, ret);
}

int CommandSender::sendForMode(const FrameCommand& cmd, const ByteWriter& payload,
                               const char* function, bool needReply)
{
    // The device thread does no I/O while the upgrader owns the camera.
    if (state().devMode() == DeviceState::DevModeUpgrade)
        return sendDirect(cmd, payload, function);
    return sendAsync(cmd, payload, function, needReply);
}

int CommandSender::sendSync(const FrameCommand& cmd, const ByteWriter& payload, QByteArray& reply,
                            const char* function)
{
    ProtocolMsg::FrmPacket pkt;
    if (!frameFor(cmd, payload, pkt, function))
        return failed(function, kSyncFailed, DeviceState::ErrFrameTooLong);
    const int ret = m_channel.sendMsgSync(pkt, reply);
    return ret == DeviceState::ErrNone ? 0 : failed(function, kSyncFailed, ret);
}

int CommandSender::sendNonBlock(const FrameCommand& cmd, const ByteWriter& payload,
                                QSharedPointer<QString> slot, QObject* receiver,
                                const char* function)
{
    ProtocolMsg::FrmPacket pkt;
    if (!frameFor(cmd, payload, pkt, function))
        return DeviceState::ErrFrameTooLong;
    return m_channel.sendMsgSyncNonBlock(pkt, std::move(slot), receiver);
}

bool CommandSender::replyCovers(const QByteArray& reply, int needed, const char* function)
{
    if (reply.size() >= needed)
        return true;
    QMessageLogger(nullptr, 0, function).critical().noquote()
        << QStringLiteral("Reply too short: %1 data bytes, %2 needed")
               .arg(reply.size())
               .arg(needed);
    return false;
}

int CommandSender::xuSet(uint8_t selector, const uint8_t* data)
{
    return m_channel.setDataWithLengthSelectorUnitId(data, XuSelector::kTransferSize, selector,
                                                     m_channel.xuUnitId());
}

int CommandSender::xuGet(uint8_t selector, uint8_t* data)
{
    return m_channel.getDataByTypeLengthSelectorUnitId(
        data, static_cast<int>(platform::UvcRequest::GetCur), XuSelector::kTransferSize, selector,
        m_channel.xuUnitId());
}

int CommandSender::controlLength(UvcCtrlSelectorType index)
{
    return kStandardControls[index].length;
}

int CommandSender::controlGet(UvcCtrlSelectorType index, platform::UvcRequest request,
                              uint8_t* data)
{
    const StandardControlRow& row = kStandardControls[index];
    return m_channel.getDataByTypeLengthSelectorUnitId(data, static_cast<int>(request), row.length,
                                                       row.selector, unitIdOf(index));
}

int CommandSender::controlSet(UvcCtrlSelectorType index, const uint8_t* data)
{
    const StandardControlRow& row = kStandardControls[index];
    return m_channel.setDataWithLengthSelectorUnitId(data, row.length, row.selector,
                                                     unitIdOf(index));
}

bool CommandSender::controlReachable(UvcCtrlSelectorType index) const
{
    return m_channel.controlReachable(unitIdOf(index), kStandardControls[index].selector);
}

bool CommandSender::unsigned16MinMax(UvcCtrlSelectorType index, CameraParamRange& range)
{
    uint8_t min[2] = {};
    uint8_t max[2] = {};
    if (controlGet(index, platform::UvcRequest::GetMin, min) != 2
        || controlGet(index, platform::UvcRequest::GetMax, max) != 2) {
        return false;
    }
    range.min = wire::u16(min);
    range.max = wire::u16(max);
    return true;
}

int CommandSender::unitIdOf(UvcCtrlSelectorType index) const
{
    const VideoControlLayout layout = m_channel.videoControlLayout();
    return kStandardControls[index].unit == UvcUnitKind::CameraTerminal ? layout.ctUnitId
                                                                        : layout.puUnitId;
}

}  // namespace vexa::pc
