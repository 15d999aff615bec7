#pragma once

#include <cstdint>

namespace vexa::pc {

// The range of one standard UVC control as the camera reports it: GET_MIN, GET_MAX, GET_RES and
// GET_DEF, each widened from the control's 1-, 2- or 4-byte value by the control's signedness.
struct CameraParamRange
{
    int64_t min = 0;
    int64_t max = 0;
    int64_t step = 0;
    int64_t defaultValue = 0;
};

}  // namespace vexa::pc
