#pragma once

#include <cstdint>

namespace vexa::pc {

// The camera's short AI status (the answer of AI command 0x092). Tracking modes are 0 standard,
// 1 headroom, 2 motion; any other byte the camera sends is stored as 0, and the portrait mode's
// byte is kept as received beside it.
#pragma pack(push, 1)
struct AiStatus
{
    uint8_t gestureTarget = 0;         // gesture control target lock on (non-zero)
    uint8_t gestureZoom = 0;           // gesture control zoom on (non-zero)
    uint8_t trackMode = 0;             // tracking mode in landscape
    uint8_t trackModeVertical = 0;     // tracking mode in portrait
    uint8_t trackModeVerticalRaw = 0;  // the portrait byte as received
    float zoomFactor = 0.0f;           // gesture zoom factor, 1.0 and up
};
#pragma pack(pop)

}  // namespace vexa::pc
