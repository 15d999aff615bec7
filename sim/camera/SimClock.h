#pragma once

#include <QElapsedTimer>

namespace vexa::pc::sim {

// The camera's own monotonic clock, in milliseconds since the camera was attached. Tests make
// it run faster (`setScale`) so that gimbal motion and the camera's preparation times pass
// quickly; a scale change never makes the clock jump. Not thread-safe: the owning camera
// serialises access.
class SimClock
{
public:
    SimClock();

    double nowMs() const;
    double scale() const { return m_scale; }
    // False (and nothing changed) for a scale that is not above 0.
    bool setScale(double scale);

private:
    QElapsedTimer m_real;
    double m_baseRealMs = 0;  // real time at the last scale change
    double m_baseSimMs = 0;   // camera time at the last scale change
    double m_scale = 1.0;
};

}  // namespace vexa::pc::sim
