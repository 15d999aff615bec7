#include "vistrel/widgets/SendThrottle.h"

#include "comm/MonotonicClock.h"

namespace vexa::pc {

SendThrottle::SendThrottle(qint64 minGapMs)
    : m_minGapMs(minGapMs)
{
}

bool SendThrottle::admit()
{
    const qint64 t = MonotonicClock::nowMs();
    if (m_sent && t - m_lastMs < m_minGapMs)
        return false;
    m_sent = true;
    m_lastMs = t;
    return true;
}

}  // namespace vexa::pc
