#include "uvc/commands/PanTiltControls.h"

#include "uvc/commands/WireValues.h"
#include "uvc/device/DeviceState.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace vexa::pc {

namespace {

constexpr int kAbsBytes = 8;  // pan then tilt, signed 32-bit arc seconds
constexpr int kRelBytes = 4;  // pan direction, pan speed, tilt direction, tilt speed
constexpr int64_t kArcSecondsPerDegree = 3600;
constexpr int kAll = DeviceState::GuardsAll;

// Direction bytes of PANTILT_RELATIVE (UVC 1.5, 4.2.2.1.16).
constexpr uint8_t kDirPositive = 0x01;
constexpr uint8_t kDirNegative = 0xFF;
constexpr uint8_t kDirStop = 0x00;

int64_t limited(int64_t v, const CameraParamRange& range)
{
    if (v > range.max)
        v = range.max;
    if (v < range.min)
        v = range.min;
    return v;
}

// The fastest move the other way (direction 0xFF) of an axis. A GET_MIN answer of direction
// 0xFF and a speed is the signed minimum: the fastest move back. It is how uvcvideo reads it
// (its V4L2 speed range starts at minus that speed), so on Linux it is also all a move back may
// take. Any other answer leaves the maximum speed for both directions.
int64_t reverseTop(const uint8_t* min, int64_t maxSpeed)
{
    return min[0] == kDirNegative && min[1] != 0 ? std::min<int64_t>(min[1], maxSpeed) : maxSpeed;
}

// One axis of a relative move: its direction byte and its speed byte.
void relativeAxis(double v, int64_t maxSpeed, int64_t reverseSpeed, uint8_t* out)
{
    if (std::isnan(v))
        v = 0.0;
    v = std::max(-1.0, std::min(1.0, v));
    const int64_t d = static_cast<int64_t>(std::trunc(v * double(v < 0 ? reverseSpeed : maxSpeed)));
    out[0] = d > 0 ? kDirPositive : d < 0 ? kDirNegative : kDirStop;
    out[1] = static_cast<uint8_t>(d < 0 ? -d : d);
}

}  // namespace

PanTiltControls::PanTiltControls(DeviceChannel& channel)
    : m_sender(channel)
{
}

bool PanTiltControls::readMinMax(UvcCtrlSelectorType index, uint8_t* min, uint8_t* max)
{
    const int length = CommandSender::controlLength(index);
    return m_sender.controlGet(index, platform::UvcRequest::GetMin, min) == length
           && m_sender.controlGet(index, platform::UvcRequest::GetMax, max) == length;
}

bool PanTiltControls::uvcPanTiltRangeAbsGet()
{
    uint8_t min[kAbsBytes] = {};
    uint8_t max[kAbsBytes] = {};
    if (!m_sender.guards(kAll, Q_FUNC_INFO) || !readMinMax(UvcCtPanTiltAbsolute, min, max))
        return false;
    const CameraParamRange pan{wire::s32(min), wire::s32(max), 0, 0};
    const CameraParamRange tilt{wire::s32(min + 4), wire::s32(max + 4), 0, 0};
    m_panAbsRange.set(pan);
    m_tiltAbsRange.set(tilt);
    qDebug() << "pan_abs_range:" << pan.min << pan.max;
    qDebug() << "tilt_abs_range:" << tilt.min << tilt.max;
    return true;
}

bool PanTiltControls::uvcPanTiltRangeRelGet()
{
    uint8_t min[kRelBytes] = {};
    uint8_t max[kRelBytes] = {};
    if (!m_sender.guards(kAll, Q_FUNC_INFO) || !readMinMax(UvcCtPanTiltRelative, min, max))
        return false;
    const CameraParamRange pan{min[1], max[1], 0, 0};
    const CameraParamRange tilt{min[3], max[3], 0, 0};
    m_panReverseTop = reverseTop(min, pan.max);
    m_tiltReverseTop = reverseTop(min + 2, tilt.max);
    m_panRelRange.set(pan);
    m_tiltRelRange.set(tilt);
    qDebug() << "pan_rel_range:" << pan.min << pan.max;
    qDebug() << "tilt_rel_range:" << tilt.min << tilt.max;
    return true;
}

int PanTiltControls::uvcPanTiltAbsoluteControl(int32_t pan, int32_t tilt)
{
    if (!m_sender.guards(kAll, Q_FUNC_INFO))
        return -1;
    if ((!m_panAbsRange.known() || !m_tiltAbsRange.known()) && !uvcPanTiltRangeAbsGet()) {
        qCritical() << "uvcPanTiltRangeAbsGet failed";
        return -1;
    }
    const int64_t panValue = limited(pan * kArcSecondsPerDegree, m_panAbsRange.get());
    const int64_t tiltValue = limited(tilt * kArcSecondsPerDegree, m_tiltAbsRange.get());
    uint8_t bytes[kAbsBytes];
    // Both ends of the cached ranges are 32-bit values, so the limited values fit.
    wire::putU32(bytes, static_cast<uint32_t>(panValue));
    wire::putU32(bytes + 4, static_cast<uint32_t>(tiltValue));
    return m_sender.controlSet(UvcCtPanTiltAbsolute, bytes) == kAbsBytes ? 0 : -1;
}

int PanTiltControls::uvcPanTiltAbsoluteControlGet(int32_t& pan, int32_t& tilt)
{
    if (!m_sender.guards(kAll, Q_FUNC_INFO))
        return -1;
    uint8_t bytes[kAbsBytes] = {};
    if (m_sender.controlGet(UvcCtPanTiltAbsolute, platform::UvcRequest::GetCur, bytes) != kAbsBytes)
        return -1;
    pan = wire::s32(bytes);
    tilt = wire::s32(bytes + 4);
    return 0;
}

int PanTiltControls::uvcPanTiltRelativeControl(double pan, double tilt)
{
    if (!m_sender.guards(kAll, Q_FUNC_INFO))
        return -1;
    if ((!m_panRelRange.known() || !m_tiltRelRange.known()) && !uvcPanTiltRangeRelGet()) {
        qCritical() << "uvcPanTiltRangeRelGet failed";
        return -1;
    }
    uint8_t bytes[kRelBytes];
    relativeAxis(pan, m_panRelRange.get().max, m_panReverseTop, bytes);
    relativeAxis(tilt, m_tiltRelRange.get().max, m_tiltReverseTop, bytes + 2);
    return m_sender.controlSet(UvcCtPanTiltRelative, bytes) == kRelBytes ? 0 : -1;
}

}  // namespace vexa::pc
