#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <chrono>

// Notes when the camera list announces each camera, on the list's own thread, so that a busy
// window does not delay the reading.
class ArrivalClock
{
public:
    using Clock = std::chrono::steady_clock;

    ArrivalClock();

    // Forgets what was seen and takes `since` as the origin of the next readings.
    void restart(Clock::time_point since);
    // Milliseconds from the origin to each announcement since, in order.
    QList<double> announcedMs() const;

private:
    mutable QMutex m_mutex;
    Clock::time_point m_origin;
    QList<double> m_announcedMs;
};
