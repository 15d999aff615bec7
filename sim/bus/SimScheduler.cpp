#include "sim/bus/SimScheduler.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace vexa::pc::sim {

SimScheduler::~SimScheduler()
{
    stop();
    if (m_thread && QThread::currentThread() != m_thread.get())
        m_thread->wait();
}

bool SimScheduler::post(double delayMs, std::function<void()> work)
{
    QMutexLocker locker(&m_mutex);
    if (m_stopping || !work)
        return false;
    const double delayNs = std::isfinite(delayMs) && delayMs > 0 ? std::min(delayMs, 8.64e7) * 1e6
                                                                 : 0;
    QDeadlineTimer due(Qt::PreciseTimer);
    due.setPreciseRemainingTime(0, static_cast<qint64>(delayNs), Qt::PreciseTimer);
    m_work.emplace(due.deadlineNSecs(), std::move(work));
    if (!m_thread) {
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->setObjectName(QStringLiteral("sim-scheduler"));
        m_thread->start();
    }
    m_wake.wakeAll();
    return true;
}

void SimScheduler::stop()
{
    {
        QMutexLocker locker(&m_mutex);
        m_stopping = true;
        m_work.clear();
        m_wake.wakeAll();
    }
    if (m_thread && QThread::currentThread() != m_thread.get())
        m_thread->wait();
}

// Work runs without the lock, so it may post more work (a camera that left posts its return).
void SimScheduler::run()
{
    QMutexLocker locker(&m_mutex);
    while (!m_stopping) {
        if (m_work.empty()) {
            m_wake.wait(&m_mutex);
            continue;
        }
        const auto first = m_work.begin();
        const qint64 remainingNs = first->first
                                   - QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
        if (remainingNs > 0) {
            QDeadlineTimer due(Qt::PreciseTimer);
            due.setPreciseRemainingTime(0, remainingNs, Qt::PreciseTimer);
            m_wake.wait(&m_mutex, due);
            continue;
        }
        const std::function<void()> work = std::move(first->second);
        m_work.erase(first);
        locker.unlock();
        work();
        locker.relock();
    }
}

}  // namespace vexa::pc::sim
