#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>
#include <utility>

namespace vexa::pc {

// Milliseconds of one monotonic clock for the whole process, read where a decision hangs on
// elapsed time (a throttle, a redraw interval). Tests replace it, so that what they check does
// not hang on how the machine happens to schedule them.
class MonotonicClock
{
public:
    static qint64 nowMs()
    {
        if (replacement())
            return replacement()();
        static const QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return started.elapsed();
    }

    // Tests only: a clock of their own; an empty function restores the real one.
    static void setForTests(std::function<qint64()> clock) { replacement() = std::move(clock); }

private:
    static std::function<qint64()>& replacement()
    {
        static std::function<qint64()> clock;
        return clock;
    }
};

}  // namespace vexa::pc
