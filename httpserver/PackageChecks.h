#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QObject;

namespace vexa::pc {

// The local service's work that reads whole packages (their verification, the reduced twin,
// their digests) runs here, on a thread of the service's own, one piece of work at a time in
// the order asked: the service's thread goes on answering other cameras meanwhile. The result
// comes back to the service's thread as an answer for the request that asked. Work whose
// request has gone (its connection closed) before the work started is dropped unrun, and a
// peer has only a few pieces waiting at a time: one camera cannot keep the thread from the
// others. Work that has started runs to its end, so that what it learns is remembered.
class PackageChecks
{
public:
    PackageChecks() = delete;

    // Run on the service's thread, with the request still there.
    using Answer = std::function<void()>;
    // Run on the checks' thread; `stop` turns true when the service ends.
    using Work = std::function<Answer(const std::atomic<bool>& stop)>;

    // Queues `work` for `peer` (its address), then runs its answer on the thread of
    // `request`, an object on the service's thread that lives as long as the request (the
    // response), unless it has gone by then. False, and nothing queued, when `peer` already
    // has ServiceLimits::checksPerPeer pieces of work waiting.
    static bool run(QObject* request, const QString& peer, Work work);
    // The service ends: work in progress is told to stop, work not started is dropped, and
    // this returns once nothing runs. Later work runs again.
    static void drain();

    // Tests: the pieces of work of `peer` that wait to start.
    static int waiting(const QString& peer);
};

}  // namespace vexa::pc
