#pragma once

#include "uvc/commands/CameraParamRange.h"
#include "uvc/commands/CommandSender.h"
#include "uvc/commands/OnDemandRange.h"

#include <cstdint>
#include <optional>

namespace vexa::pc {

class DeviceChannel;

// Zoom as a ratio over the camera's range of the camera-terminal ZOOM_ABSOLUTE control: 1.0 is
// its minimum and 2.0 its maximum. The range is read on first need and kept. Transfers go out at
// once from the calling thread. A command group of UvcDevice.
class ZoomCommands
{
public:
    explicit ZoomCommands(DeviceChannel& channel);

    // Reads the range into zoomRange(); true when both ends were read.
    bool cameraZoomRangeGet();
    // The current ratio; 0.0 when the range is empty, -1.0 on any failure. Where the platform
    // may answer ZOOM_ABSOLUTE from its own copy, the zoom comes from the status record.
    double cameraGetZoomRatio();
    // method 1: the camera's own zoom command (Camera 0x283, queued), with the speed; any other
    // method: ZOOM_ABSOLUTE = min + round((max - min) x (ratio - 1)). The ratio is not limited.
    int cameraSetZoomRatio(double ratio, int16_t speed, int method);
    // A raw zoom value on the 0..100 scale of sliders and reports; 0 when the range is unknown
    // or empty.
    int normalizedZoom(int zoom);

    CameraParamRange zoomRange() const { return m_zoomRange.cached(); }

private:
    int setZoomByFrame(double ratio, int16_t speed, const char* function);
    std::optional<int> currentZoom();

    CommandSender m_sender;
    OnDemandRange m_zoomRange;
};

}  // namespace vexa::pc
