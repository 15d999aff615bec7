#include "httpserver/PackageChecks.h"

#include "httpserver/ServiceLimits.h"

#include <QFutureInterface>
#include <QFutureWatcher>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThreadPool>

#include <memory>

namespace vexa::pc {

namespace {

// One piece of work between its queueing and its start (or its request's end).
struct Ticket
{
    QString peer;
    bool waiting = true;  // guarded by Checks::mutex
};

struct Checks
{
    Checks() { pool.setMaxThreadCount(1); }

    // Not the global pool: nothing else's blocking jobs may hold the service's checks up.
    QThreadPool pool;
    std::atomic<bool> stop{false};
    QMutex mutex;
    QHash<QString, int> waitingPerPeer;
};

Checks& checks()
{
    static Checks instance;
    return instance;
}

// The ticket stops waiting, because its work starts or because its request has gone; true
// for whichever comes first, which decides whether the work runs.
bool leaveQueue(Ticket& ticket)
{
    Checks& state = checks();
    QMutexLocker locker(&state.mutex);
    if (!ticket.waiting)
        return false;
    ticket.waiting = false;
    auto count = state.waitingPerPeer.find(ticket.peer);
    if (count != state.waitingPerPeer.end() && --count.value() <= 0)
        state.waitingPerPeer.erase(count);
    return true;
}

bool enterQueue(const QString& peer)
{
    Checks& state = checks();
    QMutexLocker locker(&state.mutex);
    int& count = state.waitingPerPeer[peer];
    if (count >= ServiceLimits::current().checksPerPeer) {
        if (count == 0)
            state.waitingPerPeer.remove(peer);
        return false;
    }
    ++count;
    return true;
}

}  // namespace

bool PackageChecks::run(QObject* request, const QString& peer, Work work)
{
    if (!enterQueue(peer))
        return false;
    auto ticket = std::make_shared<Ticket>(Ticket{peer});
    // The request goes on the service's thread (its connection closed): its work, unless it
    // has started, is not done.
    QObject::connect(request, &QObject::destroyed, [ticket] { leaveQueue(*ticket); });
    // The watcher belongs to the request: when the request goes first, so does the watcher,
    // and the work's end is reported to nobody.
    auto done = std::make_shared<QFutureInterface<void>>();
    auto answer = std::make_shared<Answer>();
    auto* watcher = new QFutureWatcher<void>(request);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, answer] {
        watcher->deleteLater();
        if (*answer)
            (*answer)();
    });
    done->reportStarted();
    watcher->setFuture(done->future());
    checks().pool.start([done, answer, ticket, work = std::move(work)] {
        // Written before the end is reported, read only once it has been.
        if (leaveQueue(*ticket))
            *answer = work(checks().stop);
        done->reportFinished();
    });
    return true;
}

void PackageChecks::drain()
{
    Checks& state = checks();
    state.stop = true;
    state.pool.clear();
    state.pool.waitForDone();
    state.stop = false;
}

int PackageChecks::waiting(const QString& peer)
{
    Checks& state = checks();
    QMutexLocker locker(&state.mutex);
    return state.waitingPerPeer.value(peer);
}

}  // namespace vexa::pc
