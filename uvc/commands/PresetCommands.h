#pragma once

#include "uvc/commands/CommandSender.h"
#include "uvc/commands/UvcPreSetPosInfo.h"

#include <cstdint>

namespace vexa::pc {

class DeviceChannel;

// The camera's own preset positions on extension-unit selector 7: every request is one 60-byte
// SET_CUR whose first byte is the operation (0 add, 1 remove, 2 query, 3 move to), and a query
// is answered by the next GET_CUR. Transfers go out at once from the calling thread; the camera
// checks nothing of the host's state, so neither do these. A command group of UvcDevice.
class PresetCommands
{
public:
    // The longest name a query can bring back (3 answer bytes and 10 record bytes before it).
    static constexpr int kMaxNameOnWire = 47;

    explicit PresetCommands(DeviceChannel& channel);

    // Stores `info` in its slot. A name of 48 or 49 bytes is cut to whole UTF-8 characters of
    // at most 47 bytes, the longest a query can read back; a name length of 50 or more claims
    // more than the record holds and is refused (-1, nothing sent).
    int presetPositionAdd(const UvcPreSetPosInfo* info);
    int presetPositionRemove(uint8_t id);
    // 0 with the record; 0 with only info->id set to 255 when the slot is empty; -1 on failure.
    int presetPositionGet(uint8_t id, UvcPreSetPosInfo* info);
    int presetPositionTrigger(uint8_t id);

private:
    // How many of the `length` bytes of `name` fit in `limit` without splitting a character.
    static int utf8PrefixLength(const char* name, int length, int limit);
    int request(const uint8_t* buffer, const char* failure, const char* function);
    int readAnswer(UvcPreSetPosInfo& info);

    CommandSender m_sender;
};

}  // namespace vexa::pc
