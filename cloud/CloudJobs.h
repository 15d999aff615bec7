#pragma once

#include <QObject>

class QRunnable;

namespace vexa::pc {

// Tells cloud exchanges under way to end now (the application is closing).
class CloudStopNotice : public QObject
{
    Q_OBJECT

signals:
    void stopRequested();
};

// The thread pool of the cloud jobs (reports and queries), apart from the process-wide pool:
// a cloud job may wait on the network for seconds, and the process-wide pool also runs work
// the window's thread waits for (Qt's image scaling and conversions), which must never queue
// behind such a job. Like the process-wide pool at start-up it runs at most 3 jobs at once and
// keeps idle threads for 300000 ms.
//
// At exit the jobs get a short grace to finish; whatever cannot be sent by then is dropped
// and logged, so the network never holds the application open.
class CloudJobs
{
public:
    CloudJobs() = delete;

    // Runs `job` on the pool and deletes it afterwards, as QThreadPool does with a job left
    // on auto-delete. Once shutDown() has begun, the job is dropped unrun (and logged).
    static void start(QRunnable* job);

    // Application exit: no job starts any more; running and queued jobs get the exit grace
    // (CloudTimings) to finish, then exchanges under way end at once and queued jobs are
    // dropped. Returns when no job runs.
    static void shutDown();
    // True once shutDown() has told exchanges to end.
    static bool stopping();
    static CloudStopNotice& stopNotice();

    // Tests: waits until no job is queued or running; false on time-out.
    static bool waitForDone(int ms);
    static int activeThreadCount();
};

}  // namespace vexa::pc
