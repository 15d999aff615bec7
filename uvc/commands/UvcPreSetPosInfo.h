#pragma once

#include <cstdint>

namespace vexa::pc {

// A preset position as the camera stores it on extension-unit selector 7. Packed: on a
// little-endian host its memory is its wire layout, though the preset commands encode and decode
// it field by field.
#pragma pack(push, 1)
struct UvcPreSetPosInfo
{
    // Room for the longest name a record can carry in one 60-byte request (1 operation byte and
    // 10 record bytes before it).
    static constexpr int kNameCapacity = 49;
    static constexpr uint8_t kAbsentId = 255;

    uint8_t id = 0;                 // slot number; kAbsentId after a query means the slot is empty
    int16_t x = 0;                  // gimbal attitude about the x axis, hundredths of a degree
    int16_t y = 0;                  // tilt, hundredths of a degree
    int16_t z = 0;                  // pan, hundredths of a degree
    uint16_t zoom = 0;              // the zoom factor shown to the user times 100
    uint8_t nameLen = 0;            // name bytes that follow
    char name[kNameCapacity] = {};  // UTF-8, no terminator
};
#pragma pack(pop)

static_assert(sizeof(UvcPreSetPosInfo) == 10 + UvcPreSetPosInfo::kNameCapacity,
              "the preset record is its wire layout");

}  // namespace vexa::pc
