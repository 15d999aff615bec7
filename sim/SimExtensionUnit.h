#pragma once

#include "platform/VideoControl.h"

#include <cstdint>

namespace vexa::pc::sim {

class SimCameraState;
class SimResponder;
struct SimFaults;

// The KALVEN extension unit as the main system answers it: selectors 1-7, every control value
// 60 bytes. Not thread-safe: the owning camera serialises access.
//   1  nothing in the main system
//   2  SET: one request frame; GET: the next reply frame
//   3  byte 0: AI target lock switch
//   4  byte 0: gesture control switch
//   5  byte 0: gimbal lock switch
//   6  SET: one camera-setting item; GET: the status record
//   7  preset positions (SimPresetSelector)
class SimExtensionUnit
{
public:
    static constexpr int kValueSize = 60;
    static constexpr int kSelectorCount = 7;

    SimExtensionUnit(SimCameraState& state, SimResponder& responder, SimFaults& faults);

    // Bytes transferred, or -1 when the camera stalls.
    int request(platform::UvcRequest request, uint8_t selector, uint8_t* data, int length);

private:
    int setCurrent(uint8_t selector, const uint8_t* data);
    int getCurrent(uint8_t selector, uint8_t* data);

    SimCameraState& m_state;
    SimResponder& m_responder;
    SimFaults& m_faults;
};

}  // namespace vexa::pc::sim
