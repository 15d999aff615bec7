#pragma once

#include "uvc/transport/ProtocolMsg.h"

#include <QByteArray>

#include <optional>

namespace vexa::pc {

class UvcDevice;

// The two protocol frames the upgrade writes directly while the camera still runs its main
// system: a shell command (Camera command 0x1CD to the camera module, 60 bytes: payload byte 0
// is 20, then the command text, NUL-terminated and NUL-padded, at most 46 characters) and the
// upgrade indication (System command 0x001 to the camera module, payload the byte 1).
class ShellCommandFrames
{
public:
    static constexpr int kMaxText = 46;

    // The frame for `text`; none for a text longer than kMaxText or holding a NUL, which the
    // camera would run cut short.
    static std::optional<ProtocolMsg::FrmPacket> shellCommand(const QByteArray& text);
    static ProtocolMsg::FrmPacket indicateUpgrade();

    // Writes the frame at once; a failure logs critical "sendMsgAsyncDirectly failed".
    static bool send(UvcDevice& device, ProtocolMsg::FrmPacket frame);
};

}  // namespace vexa::pc
