#include "uvc/upgrade/ShellCommandFrames.h"

#include "uvc/device/UvcDevice.h"

#include <QDebug>

#include <cstring>

namespace vexa::pc {

namespace {

constexpr uint16_t kShellCommandId = 0x1CD;
constexpr uint8_t kShellKind = 20;
constexpr uint16_t kIndicateUpgradeId = 0x001;
constexpr uint8_t kIndicateUpgradeOn = 1;

}  // namespace

std::optional<ProtocolMsg::FrmPacket> ShellCommandFrames::shellCommand(const QByteArray& text)
{
    if (text.size() > kMaxText || text.contains('\0'))
        return std::nullopt;
    uint8_t payload[ProtocolMsg::kMaxPayloadSize] = {};
    payload[0] = kShellKind;
    std::memcpy(payload + 1, text.constData(), size_t(text.size()));
    return ProtocolMsg::buildRequest(ProtocolMsg::kNodeCamera, ProtocolMsg::kSetCamera,
                                     kShellCommandId, payload, sizeof payload);
}

ProtocolMsg::FrmPacket ShellCommandFrames::indicateUpgrade()
{
    const uint8_t payload[1] = {kIndicateUpgradeOn};
    return ProtocolMsg::buildRequest(ProtocolMsg::kNodeCamera, ProtocolMsg::kSetSystem,
                                     kIndicateUpgradeId, payload, sizeof payload);
}

bool ShellCommandFrames::send(UvcDevice& device, ProtocolMsg::FrmPacket frame)
{
    if (device.sendMsgAsyncDirectly(frame) == UvcDevice::ErrNone)
        return true;
    qCritical() << "sendMsgAsyncDirectly failed";
    return false;
}

}  // namespace vexa::pc
