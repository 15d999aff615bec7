#pragma once

#include <QMutex>

namespace vexa::pc::test {

// The periodic bandwidth of one high-speed USB bus as its host controller books it: each
// isochronous stream holds the time its packets take in every 125 µs microframe, and periodic
// transfers may fill at most 100 µs of it. A stream that does not fit is refused, and uvcvideo's
// VIDIOC_STREAMON then fails with ENOSPC. Thread-safe.
class EmulatedBusBandwidth
{
public:
    static constexpr int kPeriodicMicroseconds = 100;

    // The bus time of an isochronous IN transaction of `bytes` a microframe, rounded up to
    // whole microseconds, with the worst-case bit stuffing and the protocol's overhead.
    static int isochronousMicroseconds(int bytes);

    // Books `microseconds` a microframe; false, booking nothing, when they do not fit.
    bool reserve(int microseconds);
    void release(int microseconds);

private:
    QMutex m_mutex;
    int m_booked = 0;
};

}  // namespace vexa::pc::test
