#include "bench/responsive/StallWatch.h"

#include <QByteArray>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

StallWatch::StallWatch(int intervalMs, QObject* parent)
    : QObject(parent)
    , m_intervalMs(intervalMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &StallWatch::tick);
    // The scheduler's statistics of this thread: time on a CPU, time waiting for one (ns).
    m_schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
}

StallWatch::~StallWatch()
{
    if (m_schedstat >= 0)
        ::close(m_schedstat);
}

namespace {

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

}  // namespace

qint64 StallWatch::runQueueWaitNs() const
{
    char text[128];
    const ssize_t size = m_schedstat < 0 ? -1 : ::pread(m_schedstat, text, sizeof text - 1, 0);
    if (size <= 0)
        return 0;
    const QList<QByteArray> fields = QByteArray(text, static_cast<int>(size)).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

void StallWatch::start()
{
    m_clock.start();
    m_lastNs = m_clock.nsecsElapsed();
    m_lastWaitNs = runQueueWaitNs();
    m_lastCpuNs = threadCpuNs();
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
    const qint64 wait = runQueueWaitNs();
    const qint64 cpu = threadCpuNs();
    const double stallMs = std::max(0.0, (now - m_lastNs) / 1e6 - m_intervalMs);
    const double ownMs = std::max(0.0, stallMs - (wait - m_lastWaitNs) / 1e6);
    m_lastNs = now;
    const double cpuMs = (cpu - m_lastCpuNs) / 1e6;
    m_lastWaitNs = wait;
    m_lastCpuNs = cpu;
    if (m_phase.isEmpty())
        return;
    double& longest = m_longest[m_phase];
    if (stallMs > longest) {
        longest = stallMs;
        m_longestEnded[m_phase] = QTime::currentTime();
    }
    double& longestOwn = m_longestOwn[m_phase];
    longestOwn = std::max(longestOwn, ownMs);
    double& longestCpu = m_longestCpu[m_phase];
    longestCpu = std::max(longestCpu, cpuMs);
}

namespace {

double largest(const QMap<QString, double>& values)
{
    double longest = 0.0;
    for (double value : values)
        longest = std::max(longest, value);
    return longest;
}

}  // namespace

double StallWatch::longestMs() const
{
    return largest(m_longest);
}

double StallWatch::longestMs(const QString& phase) const
{
    return m_longest.value(phase, 0.0);
}

double StallWatch::longestOwnMs() const
{
    return largest(m_longestOwn);
}

double StallWatch::longestOwnMs(const QString& phase) const
{
    return m_longestOwn.value(phase, 0.0);
}

double StallWatch::longestCpuMs() const
{
    return largest(m_longestCpu);
}

double StallWatch::longestCpuMs(const QString& phase) const
{
    return m_longestCpu.value(phase, 0.0);
}
