#pragma once

#include <cstdint>

namespace vexa::pc::sim {

class SimCameraState;

// Preset positions on extension-unit selector 7 of the main system. Every write is one 60-byte
// record whose first byte is the operation:
//   0x00 add     [id][x][y][z][zoom][name length][name]  (int16 attitudes, uint16 zoom)
//   0x01 remove  [id]
//   0x02 query   [0x01][id]   the answer is read back with GET_CUR:
//                [0xAA][0x01][absent][id][x][y][z][zoom][name length][name], cut at 60 bytes
//   0x03 go to   [id]         the gimbal and the zoom move to the preset
// A name longer than the add record can carry (49 bytes) is refused. A stored name longer than
// 47 bytes does not fit the answer: it reports its full length and carries what fits.
class SimPresetSelector
{
public:
    static constexpr int kRecordSize = 60;

    // False (the camera stalls) for a record it refuses.
    static bool set(const uint8_t* record, SimCameraState& state);
    // The answer to the last query; zeros before the first one.
    static void get(uint8_t* record, const SimCameraState& state);
};

}  // namespace vexa::pc::sim
