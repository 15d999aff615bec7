#pragma once

#include <QtGlobal>

#include <functional>

namespace vexa::pc {

// Lets a stream of slider changes through to the camera at most once per interval. Time is
// read from one monotonic clock for the whole process; tests may replace it.
class SendThrottle
{
public:
    // A change passes when at least `minGapMs` have gone by since the last one that passed;
    // the first always passes.
    explicit SendThrottle(qint64 minGapMs);

    // True, and the time noted, when a change may go out now.
    bool admit();

    // Milliseconds of the process's monotonic clock.
    static qint64 now();
    // Tests only: a clock of their own; an empty function restores the real one.
    static void setClock(std::function<qint64()> clock);

private:
    qint64 m_minGapMs;
    bool m_sent = false;
    qint64 m_lastMs = 0;
};

}  // namespace vexa::pc
