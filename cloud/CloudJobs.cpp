#include "cloud/CloudJobs.h"

#include "cloud/CloudTimings.h"

#include <QDebug>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace vexa::pc {

namespace {

constexpr int kMaxThreads = 3;
constexpr int kExpiryMs = 300000;
constexpr int kStopWaitMs = 1000;

struct Jobs
{
    Jobs()
    {
        pool.setMaxThreadCount(kMaxThreads);
        pool.setExpiryTimeout(kExpiryMs);
        // Signalled from the closing thread, received by exchanges on pool threads: the
        // notice itself belongs to no thread, whichever thread happened to build it.
        notice.moveToThread(nullptr);
    }

    // Jobs still running at process exit (shutDown() was not called) end before any member
    // goes. The pool's destructor would wait as well, but from inside the library, where a race
    // checker sees no ordering between the jobs and the notice's end.
    ~Jobs() { pool.waitForDone(); }

    // The notice before the pool: members go in reverse order, so the pool, whose end waits for
    // jobs still running (at process exit when shutDown() was not called), goes first, and no
    // job is left with a notice that is gone.
    CloudStopNotice notice;
    QThreadPool pool;
    std::atomic<bool> closing{false};
    std::atomic<bool> stopping{false};
};

Jobs& jobs()
{
    static Jobs instance;
    return instance;
}

void dropped()
{
    qInfo() << "Cloud job dropped: the application is closing";
}

}  // namespace

void CloudJobs::start(QRunnable* job)
{
    if (!job)
        return;
    std::shared_ptr<QRunnable> owned(job, [](QRunnable* j) {
        if (j->autoDelete())
            delete j;
    });
    if (jobs().closing) {
        dropped();
        return;
    }
    jobs().pool.start([owned] {
        if (jobs().stopping)
            dropped();
        else
            owned->run();
    });
}

void CloudJobs::shutDown()
{
    Jobs& state = jobs();
    state.closing = true;
    if (state.pool.waitForDone(CloudTimings::exitGraceMs()))
        return;
    state.stopping = true;
    emit state.notice.stopRequested();
    while (!state.pool.waitForDone(kStopWaitMs))
        qWarning() << "Cloud jobs still running";
}

bool CloudJobs::stopping()
{
    return jobs().stopping;
}

CloudStopNotice& CloudJobs::stopNotice()
{
    return jobs().notice;
}

bool CloudJobs::waitForDone(int ms)
{
    return jobs().pool.waitForDone(ms);
}

int CloudJobs::activeThreadCount()
{
    return jobs().pool.activeThreadCount();
}

}  // namespace vexa::pc
