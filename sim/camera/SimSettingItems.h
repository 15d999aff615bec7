#pragma once

#include <cstdint>

namespace vexa::pc::sim {

class SimCameraState;

// Camera-setting items written with SET_CUR on extension-unit selector 6 in the main system:
// byte 0 the item id, byte 1 the value length, then the value (little-endian).
class SimSettingItems
{
public:
    // Applies the 60-byte record; false (the camera stalls) for an unknown item or a length
    // that does not match it. 60 zero bytes send the gimbal back to its zero attitude
    // (refused while it is locked).
    static bool apply(const uint8_t* record, SimCameraState& state);
};

}  // namespace vexa::pc::sim
