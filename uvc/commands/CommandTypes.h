#pragma once

#include "uvc/commands/CameraParamRange.h"

#include <cstdint>

namespace vexa::pc {

// Types of the camera command groups that callers name through UvcDevice (UvcDevice::GetMethod,
// UvcDevice::DevStatusSleep, ...). Only types and enumerators live here, so the groups that
// inherit it do not make those names ambiguous in UvcDevice.
struct CommandTypes
{
    // How a query answers.
    enum GetMethod : int {
        GetSync = 0,      // the caller waits for the reply
        GetNonBlock = 1,  // the reply goes later to a slot of a receiver, both named by the caller
    };

    // Run status a camera is told; it reports 1 awake, 3 asleep or 4 privacy.
    enum DevStatus : int {
        DevStatusRun = 1,
        DevStatusSleep = 3,
    };

    // One-byte values of camera-setting items 0x00, 0x05 and 0x10, passed to the camera as they
    // are. The camera defines them; media mode 1 is the virtual background and 2 auto framing.
    enum MediaMode : uint8_t {
        MediaModeNone = 0,
        MediaModeBackground = 1,
        MediaModeAutoFraming = 2,
    };
    enum MediaBgMode : uint8_t {};
    enum MediaBgModeColorType : uint8_t {};

    using CameraParamRange = vexa::pc::CameraParamRange;
};

}  // namespace vexa::pc
