#include "httpserver/PackageChecks.h"

#include <QFutureInterface>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include <memory>

namespace vexa::pc {

namespace {

struct Checks
{
    Checks() { pool.setMaxThreadCount(1); }

    // Not the global pool: nothing else's blocking jobs may hold the service's checks up.
    QThreadPool pool;
    std::atomic<bool> stop{false};
};

Checks& checks()
{
    static Checks instance;
    return instance;
}

}  // namespace

void PackageChecks::run(QObject* request, Work work)
{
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
    checks().pool.start([done, answer, work = std::move(work)] {
        // Written before the end is reported, read only once it has been.
        *answer = work(checks().stop);
        done->reportFinished();
    });
}

void PackageChecks::drain()
{
    Checks& state = checks();
    state.stop = true;
    state.pool.clear();
    state.pool.waitForDone();
    state.stop = false;
}

}  // namespace vexa::pc
