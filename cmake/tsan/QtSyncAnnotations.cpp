// ThreadSanitizer sees no synchronisation inside Qt, which is not instrumented: a mutex taken
// in libQt5Core, a wait condition woken there, a thread joined through QThread::wait() order
// nothing for it. The calls our code makes into Qt's locks and thread pools are wrapped here, and
// each wrapper tells TSan the order the call establishes, then does the library's work. Built
// into every executable of a KALVEN_TSAN build, and nowhere else. Threads are annotated in
// QtThreadAnnotations.cpp, posted events and queued calls in QtEventAnnotations.cpp.
#include <QDeadlineTimer>
#include <QMutex>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QThreadPool>
#include <QWaitCondition>

#include "TsanAnnotations.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    KALVEN_REAL(void (*)(QMutex*), "_ZN6QMutex4lockEv");
    real(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    KALVEN_REAL(bool (*)(QMutex*, int), "_ZN6QMutex7tryLockEi");
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    KALVEN_REAL(void (*)(QMutex*), "_ZN6QMutex6unlockEv");
    __tsan_release(this);
    real(this);
}

bool QWaitCondition::wait(QMutex* lockedMutex, QDeadlineTimer deadline)
{
    KALVEN_REAL(bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer),
                "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(lockedMutex);
    const bool woken = real(this, lockedMutex, deadline);
    __tsan_acquire(lockedMutex);
    __tsan_acquire(this);
    return woken;
}

bool QWaitCondition::wait(QMutex* lockedMutex, unsigned long time)
{
    KALVEN_REAL(bool (*)(QWaitCondition*, QMutex*, unsigned long),
                "_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(lockedMutex);
    const bool woken = real(this, lockedMutex, time);
    __tsan_acquire(lockedMutex);
    __tsan_acquire(this);
    return woken;
}

void QWaitCondition::wakeOne()
{
    KALVEN_REAL(void (*)(QWaitCondition*), "_ZN14QWaitCondition7wakeOneEv");
    __tsan_release(this);
    real(this);
}

void QWaitCondition::wakeAll()
{
    KALVEN_REAL(void (*)(QWaitCondition*), "_ZN14QWaitCondition7wakeAllEv");
    __tsan_release(this);
    real(this);
}

// A read-write lock orders a writer with every holder before and after it, but never two readers:
// both may hold the lock at once. A writer's unlock releases the lock itself, which every later
// holder acquires; a reader's releases an address of its own inside the lock, which only a later
// writer acquires. unlock() does not say which kind of hold it ends, so each thread keeps the
// kinds of the holds it took, the latest last (a recursive lock is held again on top). Kept in
// a fixed table with no destructor: Qt's other libraries take and give back read-write locks
// through these wrappers too, up to the very end of a thread.
namespace {

enum class Hold { Read, Write };

struct Holds
{
    static constexpr int kMost = 32;
    std::pair<const QReadWriteLock*, Hold> held[kMost];
    int count;
};

thread_local Holds holdsOfThisThread;

void* readersKey(QReadWriteLock* lock)
{
    return reinterpret_cast<char*>(lock) + 1;
}

// Holds past the table's size, like those taken through a try-lock (not wrapped), order
// nothing: their unlock finds no kind.
void beginHold(const QReadWriteLock* lock, Hold hold)
{
    Holds& holds = holdsOfThisThread;
    if (holds.count < Holds::kMost)
        holds.held[holds.count++] = {lock, hold};
}

// The kind of this thread's latest hold of `lock`, forgotten.
std::optional<Hold> endHold(const QReadWriteLock* lock)
{
    Holds& holds = holdsOfThisThread;
    for (int i = holds.count - 1; i >= 0; --i) {
        if (holds.held[i].first == lock) {
            const Hold hold = holds.held[i].second;
            std::copy(holds.held + i + 1, holds.held + holds.count, holds.held + i);
            --holds.count;
            return hold;
        }
    }
    return std::nullopt;
}

}  // namespace

void QReadWriteLock::lockForRead()
{
    KALVEN_REAL(void (*)(QReadWriteLock*), "_ZN14QReadWriteLock11lockForReadEv");
    real(this);
    __tsan_acquire(this);
    beginHold(this, Hold::Read);
}

void QReadWriteLock::lockForWrite()
{
    KALVEN_REAL(void (*)(QReadWriteLock*), "_ZN14QReadWriteLock12lockForWriteEv");
    real(this);
    __tsan_acquire(this);
    __tsan_acquire(readersKey(this));
    beginHold(this, Hold::Write);
}

void QReadWriteLock::unlock()
{
    KALVEN_REAL(void (*)(QReadWriteLock*), "_ZN14QReadWriteLock6unlockEv");
    const std::optional<Hold> hold = endHold(this);
    if (hold == Hold::Write)
        __tsan_release(this);
    else if (hold == Hold::Read)
        __tsan_release(readersKey(this));
    real(this);
}

void QSemaphore::acquire(int n)
{
    KALVEN_REAL(void (*)(QSemaphore*, int), "_ZN10QSemaphore7acquireEi");
    real(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    KALVEN_REAL(bool (*)(QSemaphore*, int, int), "_ZN10QSemaphore10tryAcquireEii");
    const bool acquired = real(this, n, timeout);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

void QSemaphore::release(int n)
{
    KALVEN_REAL(void (*)(QSemaphore*, int), "_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    real(this, n);
}

// A pool job sees what its starter did before start(); what the job did comes before a
// waitForDone() that returns true. Qt orders both through the pool's own lock, which every
// start, every job's take-over and end, and waitForDone pass through. Only the function
// overloads are wrapped: our code hands the pool functions, never runnables (those run from
// Qt's own frame, where no wrapper reaches).
namespace {

// The function handed to the pool in place of the caller's. The starter releases the job
// object itself once it is built, and the job acquires its own address before it reads
// anything: a job knows `this` without reading memory, not its pool. It is too large for
// std::function's local store, so moving the function into Qt's runnable keeps its address.
struct AnnouncedJob
{
    QThreadPool* pool;
    std::function<void()> work;

    void operator()()
    {
        __tsan_acquire(this);
        {
            // The caller's function and what it holds go inside the job, as its owner's
            // delete would be ordered after a wait.
            std::function<void()> running;
            running.swap(work);
            running();
        }
        __tsan_release(pool);
    }
};

std::function<void()> announced(QThreadPool* pool, std::function<void()> work)
{
    std::function<void()> job = AnnouncedJob{pool, std::move(work)};
    __tsan_release(job.target<AnnouncedJob>());
    return job;
}

}  // namespace
void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    KALVEN_REAL(void (*)(QThreadPool*, std::function<void()>, int),
                "_ZN11QThreadPool5startESt8functionIFvvEEi");
    real(this, announced(this, std::move(functionToRun)), priority);
}

bool QThreadPool::tryStart(std::function<void()> functionToRun)
{
    KALVEN_REAL(bool (*)(QThreadPool*, std::function<void()>),
                "_ZN11QThreadPool8tryStartESt8functionIFvvEE");
    return real(this, announced(this, std::move(functionToRun)));
}

bool QThreadPool::waitForDone(int msecs)
{
    KALVEN_REAL(bool (*)(QThreadPool*, int), "_ZN11QThreadPool11waitForDoneEi");
    const bool done = real(this, msecs);
    if (done)
        __tsan_acquire(this);
    return done;
}
