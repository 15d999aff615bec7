#include "sim/camera/SimClock.h"

#include <cmath>

namespace vexa::pc::sim {

SimClock::SimClock()
{
    m_real.start();
}

double SimClock::nowMs() const
{
    const double realMs = static_cast<double>(m_real.nsecsElapsed()) / 1e6;
    return m_baseSimMs + (realMs - m_baseRealMs) * m_scale;
}

bool SimClock::setScale(double scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return false;
    const double simMs = nowMs();
    m_baseRealMs = static_cast<double>(m_real.nsecsElapsed()) / 1e6;
    m_baseSimMs = simMs;
    m_scale = scale;
    return true;
}

}  // namespace vexa::pc::sim
