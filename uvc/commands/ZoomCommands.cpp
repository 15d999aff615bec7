#include "uvc/commands/ZoomCommands.h"

#include "uvc/commands/ByteWriter.h"
#include "uvc/commands/ProductTables.h"
#include "uvc/commands/WireValues.h"
#include "uvc/device/CameraStatus.h"
#include "uvc/device/DeviceState.h"
#include "uvc/device/StatusFields.h"
#include "uvc/transport/DeviceChannel.h"
#include "uvc/transport/ProtocolMsg.h"
#include "uvc/transport/XuSelectors.h"

#include <QDebug>
#include <QJsonObject>
#include <QMessageLogger>

#include <algorithm>

namespace vexa::pc {

namespace {

constexpr FrameCommand kZoomCommand{ProtocolMsg::kNodeCamera, ProtocolMsg::kSetCamera, 0x283};
constexpr int kFrameMethod = 1;
constexpr int kZoomBytes = 2;

}  // namespace

ZoomCommands::ZoomCommands(DeviceChannel& channel)
    : m_sender(channel)
    , m_zoomRange(UvcCtZoomAbsolute, "zoom range:", "get zoom range failed")
{
}

bool ZoomCommands::cameraZoomRangeGet()
{
    return m_zoomRange.read(m_sender);
}

double ZoomCommands::cameraGetZoomRatio()
{
    CameraParamRange range;
    if (!m_sender.guards(DeviceState::GuardsAll, Q_FUNC_INFO)
        || !m_zoomRange.get(m_sender, range, Q_FUNC_INFO)) {
        return -1.0;
    }
    const std::optional<int> zoom = currentZoom();
    if (!zoom)
        return -1.0;
    if (range.max == range.min)
        return 0.0;
    return (double(*zoom) - double(range.min)) / double(range.max - range.min) + 1.0;
}

// ZOOM_ABSOLUTE as the camera has it now. Where the platform may answer that control from its
// own copy (uvcvideo keeps the value it read or wrote unless the camera's GET_INFO carries the
// auto-update bit), a zoom the camera moved by itself (tracking, a preset) would read as it was:
// there the camera's own status record, which always reaches it, says where the zoom is.
std::optional<int> ZoomCommands::currentZoom()
{
    if (m_sender.channel().standardValuesMayBeStale()) {
        CameraStatus status;
        if (m_sender.xuGet(XuSelector::kMainSettingItem, status.bytes)
            != CameraStatus::kCameraBytes)
            return std::nullopt;
        const QJsonObject info = m_sender.state().devInfo();
        const int product = ProductTables::productType(
            info.value(QStringLiteral("product")).toString(),
            info.value(QStringLiteral("platform")).toString());
        return StatusFields::ofProduct(status, product).value(StatusFields::Zoom);
    }
    uint8_t value[kZoomBytes] = {};
    if (m_sender.controlGet(UvcCtZoomAbsolute, platform::UvcRequest::GetCur, value) != kZoomBytes)
        return std::nullopt;
    return wire::u16(value);
}

int ZoomCommands::cameraSetZoomRatio(double ratio, int16_t speed, int method)
{
    if (!m_sender.guards(DeviceState::GuardsAll, Q_FUNC_INFO))
        return -1;
    if (method == kFrameMethod)
        return setZoomByFrame(ratio, speed, Q_FUNC_INFO);
    CameraParamRange range;
    if (!m_zoomRange.get(m_sender, range, Q_FUNC_INFO))
        return -1;
    const int64_t value = range.min
                          + wire::roundHalfUp(double(range.max - range.min) * (ratio - 1.0));
    uint8_t bytes[kZoomBytes];
    wire::putU16(bytes, static_cast<uint16_t>(value & 0xFFFF));
    return m_sender.controlSet(UvcCtZoomAbsolute, bytes) == kZoomBytes ? 0 : -1;
}

int ZoomCommands::setZoomByFrame(double ratio, int16_t speed, const char* function)
{
    const int32_t zoom = wire::roundHalfUp(ratio * 1000.0);
    QMessageLogger(nullptr, 0, function).debug() << "zoom_i =" << zoom;
    uint8_t payload[6];
    return m_sender.sendAsync(kZoomCommand,
                              ByteWriter(payload, sizeof payload).s16(speed).s32(zoom), function);
}

int ZoomCommands::normalizedZoom(int zoom)
{
    CameraParamRange range;
    if (!m_zoomRange.get(m_sender, range, Q_FUNC_INFO) || range.max == range.min)
        return 0;
    const int r = wire::roundHalfUp((double(zoom) - double(range.min)) * 100.0
                                    / double(range.max - range.min));
    return std::clamp(r, 0, 100);
}

}  // namespace vexa::pc
