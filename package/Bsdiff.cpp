#include "package/Bsdiff.h"

#include "package/DiffScanner.h"

#include <limits>

namespace vexa::pc {

int bsdiff(const uint8_t* oldData, int64_t oldSize, const uint8_t* newData, int64_t newSize,
           bsdiff_sink* sink)
{
    if (!sink || oldSize < 0 || newSize < 0 || (oldSize > 0 && !oldData)
        || (newSize > 0 && !newData)) {
        return -1;
    }
    DiffScanner scanner(oldData, oldSize, newData, newSize, sink);
    return scanner.run();
}

namespace {

constexpr int64_t kMaxRecordLength = std::numeric_limits<int32_t>::max();
constexpr int64_t kMaxOldPos = std::numeric_limits<int64_t>::max() / 4;

bool readNumber(bspatch_source* source, int64_t* value)
{
    uint8_t bytes[8];
    if (source->read(source, bytes, 8) != 0)
        return false;
    *value = offtin(bytes);
    return true;
}

bool readBytes(bspatch_source* source, uint8_t* into, int64_t length)
{
    return length == 0 || source->read(source, into, length) == 0;
}

}  // namespace

int bspatch(const uint8_t* oldData, int64_t oldSize, uint8_t* newData, int64_t newSize,
            bspatch_source* source)
{
    if (!source || oldSize < 0 || newSize < 0)
        return -1;
    int64_t oldPos = 0;
    int64_t newPos = 0;
    while (newPos < newSize) {
        int64_t diffLength = 0, extraLength = 0, seek = 0;
        if (!readNumber(source, &diffLength) || !readNumber(source, &extraLength)
            || !readNumber(source, &seek)) {
            return -1;
        }
        if (diffLength < 0 || diffLength > kMaxRecordLength || extraLength < 0
            || extraLength > kMaxRecordLength || diffLength > newSize - newPos) {
            return -1;
        }
        if (!readBytes(source, newData + newPos, diffLength))
            return -1;
        for (int64_t i = 0; i < diffLength; ++i) {
            const int64_t from = oldPos + i;
            if (from >= 0 && from < oldSize)
                newData[newPos + i] = uint8_t(newData[newPos + i] + oldData[from]);
        }
        newPos += diffLength;
        oldPos += diffLength;
        if (extraLength > newSize - newPos || !readBytes(source, newData + newPos, extraLength))
            return -1;
        newPos += extraLength;
        // A seek far outside any buffer cannot come from a real patch; refusing it keeps the
        // position arithmetic of the following records from overflowing.
        if (__builtin_add_overflow(oldPos, seek, &oldPos) || oldPos > kMaxOldPos
            || oldPos < -kMaxOldPos) {
            return -1;
        }
    }
    return 0;
}

}  // namespace vexa::pc
