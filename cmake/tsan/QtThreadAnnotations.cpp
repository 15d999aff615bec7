// QThread, for ThreadSanitizer: the order a thread's end gives to the calls our code makes on
// the thread object (QtSyncAnnotations.cpp has the locks and pools). Qt ends a thread in steps,
// all on the thread itself: it first marks it as ending, so that isRunning() says false and
// isFinished() true; then it emits finished(), whose direct slots run on the thread and whose
// queued slots are posted from there; then it runs the deferred deletes left to the thread and
// destroys its QThreadStorage data; and only then does wait() return. So:
//   - what the thread did before its end comes before every slot of finished(), and before an
//     isRunning() that says false or an isFinished() that says true (through the thread's own
//     lock, which both steps take);
//   - everything the thread did, finished()'s direct slots included, comes before the return
//     of a wait() that saw it end, and before the thread object is taken apart (Qt's destructor
//     waits for the end first, inside Qt, then ~QObject emits destroyed() and drops the
//     object's connections).
//
// The first is released by the first slot of finished(): connected as the thread object is
// made, before any of our code can connect one. Thread objects are made by our code's
// constructor calls and, for QThread::create(), inside Qt by createThreadImpl(); both are
// wrapped. isRunning() and isFinished() wait for that slot, which follows Qt's mark at once. The
// second is released by a QThreadStorage value that the first slot leaves on the thread, which Qt
// destroys after the slots and the deferred deletes, and acquired by wait() and by a slot of
// destroyed() connected with the first.
#include <QDeadlineTimer>
#include <QMetaMethod>
#include <QThread>
#include <QThreadStorage>
#include <private/qmetaobject_p.h>

#include "HandOverKeys.h"
#include "TsanAnnotations.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <future>

namespace {

// Which threads have passed the release of their end, by a hash of the thread object's address:
// the last thread of each slot to pass it. Relaxed, so that TSan sees no order in it. Two
// threads ending at once in the same slot only make a caller wait for the whole end.
constexpr std::size_t kEndSlots = 4096;
std::array<std::atomic<const QThread*>, kEndSlots> endedThreads;

std::atomic<const QThread*>& endSlot(const QThread* thread)
{
    return endedThreads[(reinterpret_cast<std::uintptr_t>(thread) >> 4) % kEndSlots];
}

void forgetEnd(const QThread* thread)
{
    const QThread* expected = thread;
    endSlot(thread).compare_exchange_strong(expected, nullptr, std::memory_order_relaxed);
}

int finishedSignalIndex()
{
    static const int index =
        QMetaObjectPrivate::signalIndex(QMetaMethod::fromSignal(&QThread::finished));
    return index;
}

// What the thread did before it ended: released for finished()'s queued slots (Qt emits the
// signal inside its own library, where no emission wrapper runs) and for isRunning() and
// isFinished().
void* runEndKey(const QThread* thread)
{
    return kalven_tsan::signalKey(thread, finishedSignalIndex());
}

// Left on the ending thread; Qt destroys it in the last part of the end that our code can reach.
class WholeEnd
{
public:
    explicit WholeEnd(const QThread* thread)
        : m_thread(thread)
    {
    }
    ~WholeEnd() { __tsan_release(kalven_tsan::threadEndKey(m_thread)); }
    WholeEnd(const WholeEnd&) = delete;
    WholeEnd& operator=(const WholeEnd&) = delete;

private:
    const QThread* m_thread;
};

// Never destroyed: threads end after static destruction too.
QThreadStorage<WholeEnd*>& wholeEnds()
{
    static auto* const storage = new QThreadStorage<WholeEnd*>;
    return *storage;
}

void announceEnd(QThread* thread)
{
    forgetEnd(thread);
    QObject::connect(
        thread, &QThread::finished, thread,
        [thread] {
            __tsan_release(runEndKey(thread));
            wholeEnds().setLocalData(new WholeEnd(thread));
            endSlot(thread).store(thread, std::memory_order_relaxed);
        },
        Qt::DirectConnection);
    QObject::connect(thread, &QObject::destroyed,
                     [thread] { __tsan_acquire(kalven_tsan::threadEndKey(thread)); });
}

bool realWait(const QThread* thread, QDeadlineTimer deadline)
{
    static const auto wait =
        kalven_tsan::next<bool (*)(QThread*, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    return wait(const_cast<QThread*>(thread), deadline);
}

bool realIsFinished(const QThread* thread)
{
    static const auto isFinished =
        kalven_tsan::next<bool (*)(const QThread*)>("_ZNK7QThread10isFinishedEv");
    return isFinished(thread);
}

// A thread seen ended: acquires what it did before its end once that is released. A thread
// asking about itself is ordered with itself; one never started orders nothing.
void seenEnded(const QThread* thread)
{
    if (QThread::currentThread() == thread || !realIsFinished(thread))
        return;
    while (endSlot(thread).load(std::memory_order_relaxed) != thread
           && !realWait(thread, QDeadlineTimer(0))) {
        QThread::yieldCurrentThread();
    }
    __tsan_acquire(runEndKey(thread));
}

using Constructor = void (*)(QThread*, QObject*);

void construct(Constructor real, QThread* thread, QObject* parent)
{
    real(thread, parent);
    announceEnd(thread);
}

}  // namespace

// QThread::QThread(QObject*), both entry points: a C++ definition of a constructor would build
// the object itself, so these are plain functions under the constructor's symbols.
extern "C" void kalvenTsanThreadC1(QThread* thread,
                                   QObject* parent) __asm__("_ZN7QThreadC1EP7QObject");
extern "C" void kalvenTsanThreadC2(QThread* thread,
                                   QObject* parent) __asm__("_ZN7QThreadC2EP7QObject");

void kalvenTsanThreadC1(QThread* thread, QObject* parent)
{
    static const auto real = kalven_tsan::next<Constructor>("_ZN7QThreadC1EP7QObject");
    construct(real, thread, parent);
}

void kalvenTsanThreadC2(QThread* thread, QObject* parent)
{
    static const auto real = kalven_tsan::next<Constructor>("_ZN7QThreadC2EP7QObject");
    construct(real, thread, parent);
}

QThread* QThread::createThreadImpl(std::future<void>&& future)
{
    KALVEN_REAL(QThread * (*)(std::future<void> &&), "_ZN7QThread16createThreadImplEOSt6futureIvE");
    QThread* thread = real(std::move(future));
    announceEnd(thread);
    return thread;
}

// A thread started again ends again.
void QThread::start(Priority priority)
{
    KALVEN_REAL(void (*)(QThread*, Priority), "_ZN7QThread5startENS_8PriorityE");
    forgetEnd(this);
    real(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    KALVEN_REAL(bool (*)(QThread*, QDeadlineTimer), "_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = real(this, deadline);
    if (ended)
        __tsan_acquire(kalven_tsan::threadEndKey(this));
    return ended;
}

bool QThread::wait(unsigned long time)
{
    KALVEN_REAL(bool (*)(QThread*, unsigned long), "_ZN7QThread4waitEm");
    const bool ended = real(this, time);
    if (ended)
        __tsan_acquire(kalven_tsan::threadEndKey(this));
    return ended;
}

bool QThread::isRunning() const
{
    KALVEN_REAL(bool (*)(const QThread*), "_ZNK7QThread9isRunningEv");
    const bool running = real(this);
    if (!running)
        seenEnded(this);
    return running;
}

bool QThread::isFinished() const
{
    KALVEN_REAL(bool (*)(const QThread*), "_ZNK7QThread10isFinishedEv");
    const bool finished = real(this);
    if (finished)
        seenEnded(this);
    return finished;
}
