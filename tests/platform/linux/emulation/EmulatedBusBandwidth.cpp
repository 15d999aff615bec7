#include "tests/platform/linux/emulation/EmulatedBusBandwidth.h"

#include <QMutexLocker>

#include <cstdint>

namespace vexa::pc::test {

// A high-speed bit lasts 2.083 ns; bit stuffing adds at most one bit in six to the data, and an
// isochronous transaction carries 38 bytes of tokens, handshakes and gaps besides, plus 5 ns of
// the host's own delay.
int EmulatedBusBandwidth::isochronousMicroseconds(int bytes)
{
    const int64_t stuffedBits = 7 * 8 * int64_t{bytes} / 6;
    const int64_t nanoseconds = (38 * 8 * 2083 + 2083 * (3 + stuffedBits)) / 1000 + 5;
    return static_cast<int>((nanoseconds + 999) / 1000);
}

bool EmulatedBusBandwidth::reserve(int microseconds)
{
    QMutexLocker locker(&m_mutex);
    if (m_booked + microseconds > kPeriodicMicroseconds)
        return false;
    m_booked += microseconds;
    return true;
}

void EmulatedBusBandwidth::release(int microseconds)
{
    QMutexLocker locker(&m_mutex);
    m_booked -= microseconds;
}

}  // namespace vexa::pc::test
