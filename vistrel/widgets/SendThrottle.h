#pragma once

#include <QtGlobal>

namespace vexa::pc {

// Lets a stream of slider changes through to the camera at most once per interval, by the
// process's MonotonicClock.
class SendThrottle
{
public:
    // A change passes when at least `minGapMs` have gone by since the last one that passed;
    // the first always passes.
    explicit SendThrottle(qint64 minGapMs);

    // True, and the time noted, when a change may go out now.
    bool admit();

private:
    qint64 m_minGapMs;
    bool m_sent = false;
    qint64 m_lastMs = 0;
};

}  // namespace vexa::pc
