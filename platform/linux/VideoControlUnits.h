#pragma once

#include <QByteArray>
#include <QSet>

#include <cstdint>
#include <optional>

namespace vexa::pc::platform {

// Which unit id is which kind of unit, from a video-control interface's class-specific
// descriptors (UVC 1.5, 3.7.2): requests to the camera terminal and the processing unit go
// through V4L2 controls, requests to extension units through the extension-unit query.
struct VideoControlUnits
{
    std::optional<uint8_t> cameraTerminal;
    std::optional<uint8_t> processingUnit;
    QSet<uint8_t> extensionUnits;
    QByteArray cameraTerminalControls;  // bmControls of the camera terminal
    QByteArray processingUnitControls;  // bmControls of the processing unit

    // Reads every descriptor that lies wholly inside `descriptors`; the walk ends at the first
    // one that does not.
    static VideoControlUnits parse(const QByteArray& descriptors);

    // Whether the unit's bmControls announce the control with bit `bit`.
    static bool announces(const QByteArray& bmControls, int bit);
};

}  // namespace vexa::pc::platform
