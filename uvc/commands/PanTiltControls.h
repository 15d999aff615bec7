#pragma once

#include "uvc/commands/CameraParamRange.h"
#include "uvc/commands/CommandSender.h"
#include "uvc/commands/RangeCache.h"

#include <atomic>
#include <cstdint>

namespace vexa::pc {

class DeviceChannel;

// Pan and tilt through the camera terminal's PANTILT_ABSOLUTE (arc seconds, 1/3600 degree) and
// PANTILT_RELATIVE (a direction and a speed per axis) controls. Their ranges are read on first
// need and kept. Transfers go out at once from the calling thread. A command group of UvcDevice.
class PanTiltControls
{
public:
    explicit PanTiltControls(DeviceChannel& channel);

    // Read both ranges of a control into the caches; false (caches unchanged) on any failure.
    bool uvcPanTiltRangeAbsGet();
    bool uvcPanTiltRangeRelGet();
    // Whole degrees, limited to the camera's range.
    int uvcPanTiltAbsoluteControl(int32_t pan, int32_t tilt);
    // Arc seconds as the camera reports them; outputs untouched on failure.
    int uvcPanTiltAbsoluteControlGet(int32_t& pan, int32_t& tilt);
    // -1..1 of each axis's maximum speed; the sign is the direction. A move back is measured
    // against the fastest move back when GET_MIN tells one (direction 0xFF with a speed).
    int uvcPanTiltRelativeControl(double pan, double tilt);

    CameraParamRange panAbsRange() const { return m_panAbsRange.get(); }
    CameraParamRange tiltAbsRange() const { return m_tiltAbsRange.get(); }
    CameraParamRange panRelRange() const { return m_panRelRange.get(); }
    CameraParamRange tiltRelRange() const { return m_tiltRelRange.get(); }

private:
    // GET_MIN and GET_MAX of `index` into `min` and `max` (the control's length each).
    bool readMinMax(UvcCtrlSelectorType index, uint8_t* min, uint8_t* max);

    CommandSender m_sender;
    RangeCache m_panAbsRange;
    RangeCache m_tiltAbsRange;
    RangeCache m_panRelRange;
    RangeCache m_tiltRelRange;
    // The fastest moves back, written before the relative ranges that make them valid.
    std::atomic<int64_t> m_panReverseTop{0};
    std::atomic<int64_t> m_tiltReverseTop{0};
};

}  // namespace vexa::pc
