#include "bench/responsive/StallWatch.h"

#include <algorithm>

StallWatch::StallWatch(int intervalMs, QObject* parent)
    : QObject(parent)
    , m_intervalMs(intervalMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &StallWatch::tick);
}

void StallWatch::start()
{
    m_clock.start();
    m_lastNs = m_clock.nsecsElapsed();
    m_timer.start();
}

void StallWatch::stop()
{
    tick();
    m_timer.stop();
}

void StallWatch::setPhase(const QString& phase)
{
    // The gap in progress belongs to the phase that caused it: close it first.
    if (m_timer.isActive())
        tick();
    m_phase = phase;
    if (!m_longest.contains(phase)) {
        m_order.append(phase);
        m_longest.insert(phase, 0.0);
    }
}

void StallWatch::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const double stallMs = std::max(0.0, (now - m_lastNs) / 1e6 - m_intervalMs);
    m_lastNs = now;
    if (m_phase.isEmpty())
        return;
    double& longest = m_longest[m_phase];
    if (stallMs > longest) {
        longest = stallMs;
        m_longestEnded[m_phase] = QTime::currentTime();
    }
}

double StallWatch::longestMs() const
{
    double longest = 0.0;
    for (double value : m_longest)
        longest = std::max(longest, value);
    return longest;
}

double StallWatch::longestMs(const QString& phase) const
{
    return m_longest.value(phase, 0.0);
}
