#pragma once

#include "uvc/transport/ReplySlotRelay.h"

#include <cstdint>

namespace vexa::pc {

// The replies that a non-blocking query can receive, and how each becomes slot arguments:
//   Camera 0x1D2 GET_CAMERA_FACEFOCUS, Camera 0x3C2 SET_CAMERA_DEVSTATUS: (int) data byte 0;
//   AI 0x092 AI_FETCH_SHORT_STATUS: (int, int, int, int, float) from data bytes 30-37.
class NamedSlotReplies
{
public:
    // `frame` is a checked response frame in host order of `length` bytes (at least 13).
    // Logs and returns false for a failed result, an unknown command or a reply too short for
    // the fields read; otherwise hands the slot call to `relay` and returns true.
    static bool deliver(const uint8_t* frame, int length, ReplySlotRelay& relay);
};

}  // namespace vexa::pc
