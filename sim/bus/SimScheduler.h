#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <functional>
#include <map>
#include <memory>

class QThread;

namespace vexa::pc::sim {

// Runs the timed work of the simulated cameras on one bus (a camera leaving the bus and coming
// back, work a camera finishes some time after it was asked) on a thread of its own, each item
// once its delay has passed, items due at the same moment in the order they were posted. The
// thread starts with the first item. Thread-safe.
class SimScheduler
{
public:
    SimScheduler() = default;
    ~SimScheduler();

    SimScheduler(const SimScheduler&) = delete;
    SimScheduler& operator=(const SimScheduler&) = delete;

    // Runs `work` after `delayMs` real milliseconds (at once for 0 or less). False, and the work
    // dropped, once the scheduler is stopping.
    bool post(double delayMs, std::function<void()> work);

    // Drops the work not yet due and joins the thread: no work runs after this returns. From
    // the scheduler's own work it only asks, and the destructor joins.
    void stop();

private:
    void run();

    QMutex m_mutex;
    QWaitCondition m_wake;
    std::multimap<qint64, std::function<void()>> m_work;  // by deadline, monotonic nanoseconds
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};

}  // namespace vexa::pc::sim
