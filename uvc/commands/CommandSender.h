#pragma once

#include "platform/VideoControl.h"
#include "uvc/commands/CameraParamRange.h"
#include "uvc/commands/StandardControlTable.h"
#include "uvc/transport/ProtocolMsg.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <cstdint>

class QObject;

namespace vexa::pc {

class ByteWriter;
class DeviceChannel;
class DeviceState;

// Where a request frame goes: receiver module, command set and 12-bit command id.
struct FrameCommand
{
    uint8_t receiver;
    uint8_t set;
    uint16_t id;
};

// What the camera command groups share on their way to the camera: the guards, the three frame
// send modes with their failure logs, the 60-byte extension-unit transfers and the standard
// controls by table index. `function` is the public method's signature, the context of every
// line logged on its behalf. Stateless apart from the channel; any thread may use it.
class CommandSender
{
public:
    explicit CommandSender(DeviceChannel& channel);

    DeviceChannel& channel() { return m_channel; }
    DeviceState& state();
    const DeviceState& state() const;

    // DeviceState::checkGuards: logs the first failed guard.
    bool guards(int guards, const char* function) const;

    // Queued; flags go out with the reply-wanted bit as `needReply` says. 0 when queued, else
    // -1 after the critical "Error occurred in sendMsgAsync, ret_val =".
    int sendAsync(const FrameCommand& cmd, const ByteWriter& payload, const char* function,
                  bool needReply = false);
    // Written at once from the calling thread, for a camera whose device thread does no I/O.
    int sendDirect(const FrameCommand& cmd, const ByteWriter& payload, const char* function);
    // Queued for the device thread in DevModeUvc, written at once in DevModeUpgrade.
    int sendForMode(const FrameCommand& cmd, const ByteWriter& payload, const char* function,
                    bool needReply);
    // Blocking; 0 with the response data (after the result byte) in `reply`, else -1 after the
    // critical "Error occurred in sendMsgSync, ret_val =".
    int sendSync(const FrameCommand& cmd, const ByteWriter& payload, QByteArray& reply,
                 const char* function);
    // Queued; the reply goes to `receiver`'s slot named `slot`. The send's ErrorType.
    int sendNonBlock(const FrameCommand& cmd, const ByteWriter& payload,
                     QSharedPointer<QString> slot, QObject* receiver, const char* function);

    // False, with a critical line, when the response data end before `needed` bytes.
    static bool replyCovers(const QByteArray& reply, int needed, const char* function);

    // One 60-byte transfer on an extension-unit selector: bytes transferred, or -1.
    int xuSet(uint8_t selector, const uint8_t* data);
    int xuGet(uint8_t selector, uint8_t* data);

    // One request on a standard control, as long as the control's value: bytes transferred, or
    // -1. The control's unit decides between the camera terminal and the processing unit.
    int controlGet(UvcCtrlSelectorType index, platform::UvcRequest request, uint8_t* data);
    int controlSet(UvcCtrlSelectorType index, const uint8_t* data);
    // Whether requests on the control can reach the camera through the platform at all.
    bool controlReachable(UvcCtrlSelectorType index) const;
    static int controlLength(UvcCtrlSelectorType index);
    // GET_MIN then GET_MAX of a 2-byte control, read as unsigned values; false unless both
    // moved 2 bytes, `range` untouched then.
    bool unsigned16MinMax(UvcCtrlSelectorType index, CameraParamRange& range);

private:
    static bool frameFor(const FrameCommand& cmd, const ByteWriter& payload,
                         ProtocolMsg::FrmPacket& pkt, const char* function);
    int unitIdOf(UvcCtrlSelectorType index) const;

    DeviceChannel& m_channel;
};

}  // namespace vexa::pc
