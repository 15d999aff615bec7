// The end of a future's work, for ThreadSanitizer. The worker reports the end through the
// future's interface (reportFinished), and Qt tells each watcher of the future by posting it an
// event from inside its library, on the worker's thread, under the future's own lock: what the
// worker did before it reported comes before the watcher's finished() and its slots. The report
// releases an address of the future's shared state, which the delivery of that event acquires.
// Watchers of void futures only: the only kind our code watches.
#include "QtFutureAnnotations.h"

// Qt's switch for its own tests of futures: it makes readable the interface by which a watcher
// knows its work, and the interface's shared state. Nothing else changes.
#define QFUTURE_TEST
#include <QEvent>
#include <QFutureInterfaceBase>
#include <QFutureWatcher>
#include <private/qfutureinterface_p.h>

#include "TsanAnnotations.h"

namespace {

// The shared state of the work, which every copy of its interface and future holds.
void* endKey(const QFutureInterfaceBase& future)
{
    return future.d;
}

}  // namespace

void QFutureInterfaceBase::reportFinished()
{
    KALVEN_REAL(void (*)(QFutureInterfaceBase*), "_ZN20QFutureInterfaceBase14reportFinishedEv");
    __tsan_release(endKey(*this));
    real(this);
}

namespace kalven_tsan {

void acquireFutureEnd(const QObject* receiver, const QEvent& event)
{
    const auto& callOut = static_cast<const QFutureCallOutEvent&>(event);
    if (callOut.callOutType != QFutureCallOutEvent::Finished)
        return;
    if (const auto* watcher = dynamic_cast<const QFutureWatcher<void>*>(receiver))
        __tsan_acquire(endKey(watcher->future().d));
}

}  // namespace kalven_tsan
