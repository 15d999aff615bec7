#pragma once

#include <cstdint>

namespace vexa::pc {

// What the camera's customisable button does: three one-byte fields whose meaning the camera
// defines; they are sent in this order as camera-setting item 0x08.
struct ButtonAction
{
    uint8_t field0 = 0;
    uint8_t field1 = 0;
    uint8_t field2 = 0;
};

}  // namespace vexa::pc
