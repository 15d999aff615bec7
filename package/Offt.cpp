#include "package/Bsdiff.h"

namespace vexa::pc {

void offtout(int64_t n, uint8_t* bytes)
{
    // The magnitude of INT64_MIN does not fit in 63 bits; no patch can carry it, so it is
    // coded as the largest magnitude rather than overflowing.
    const uint64_t magnitude = n < 0 ? (n == INT64_MIN ? uint64_t(INT64_MAX) : uint64_t(-n))
                                     : uint64_t(n);
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(magnitude >> (8 * i));
    if (n < 0)
        bytes[7] |= 0x80;
}

int64_t offtin(const uint8_t* bytes)
{
    uint64_t magnitude = bytes[7] & 0x7F;
    for (int i = 6; i >= 0; --i)
        magnitude = (magnitude << 8) | bytes[i];
    const int64_t value = int64_t(magnitude);
    return (bytes[7] & 0x80) ? -value : value;
}

}  // namespace vexa::pc
