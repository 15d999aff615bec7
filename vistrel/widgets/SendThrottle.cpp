#include "vistrel/widgets/SendThrottle.h"

#include <QElapsedTimer>

#include <utility>

namespace vexa::pc {

namespace {

std::function<qint64()>& testClock()
{
    static std::function<qint64()> clock;
    return clock;
}

}  // namespace

SendThrottle::SendThrottle(qint64 minGapMs)
    : m_minGapMs(minGapMs)
{
}

bool SendThrottle::admit()
{
    const qint64 t = now();
    if (m_sent && t - m_lastMs < m_minGapMs)
        return false;
    m_sent = true;
    m_lastMs = t;
    return true;
}

qint64 SendThrottle::now()
{
    if (testClock())
        return testClock()();
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

void SendThrottle::setClock(std::function<qint64()> clock)
{
    testClock() = std::move(clock);
}

}  // namespace vexa::pc
