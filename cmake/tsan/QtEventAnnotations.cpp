// Posted events and queued calls, for ThreadSanitizer. Qt hands an event to the receiver's
// thread through that thread's posted-event list, under a lock inside libQt5Core that TSan does
// not see: what the poster wrote before posting, and is read when the event is delivered, would
// look unordered. The posting calls made from our code (and from Qt's other libraries, which
// reach libQt5Core the same way) are wrapped here and release an address that the receiving
// thread acquires just before the event is delivered (Qt's event-notify callback, which Qt calls
// on the receiving thread for every event it sends, posted ones included, before the receiver
// sees it):
//
//   posting call                           released on            acquired at delivery
//   QCoreApplication::postEvent            the event              every event (its own address)
//   QMetaObject::activate (an emission)    the sender's signal    a queued call of that signal
//   QMetaObject::invokeMethod by name      the receiver's named   a queued call with no sender
//                                          calls
//   QObject::deleteLater                   the object's deferred  a deferred delete
//                                          delete
//   QMetaObject::invokeMethod and          the function           the function, before it is
//   QTimer::singleShot with a function     handed over            called and before it is destroyed
//
// The first and the last are exact, and a blocking queued call also orders what its function
// did before the caller goes on. The addresses of the middle three are the object's own for
// that kind of hand-over (HandOverKeys.h), one per signal: such a delivery is ordered after
// everything done before an earlier post of the same kind to the same object, so it hides a race
// only between the receiver and a second emission of the same signal, a second call by name to
// the same receiver, or a second deleteLater() of the same object, posted before the delivery.
// Qt's posts carry nothing of the poster that would tell them apart. The copies Qt makes of a
// queued call's arguments are ordered in QtArgumentCopies.cpp, the finished() signal of a thread
// in QtThreadAnnotations.cpp, and the event that tells a future's watcher of the end in
// QtFutureAnnotations.cpp. Other posts made inside libQt5Core itself (its timers, its own queued
// signals) pass no wrapper: what they hand over is Qt's own data. Built into every executable of
// a KALVEN_TSAN build, and nowhere else.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
// QMetaObjectPrivate, which numbers a sender's signals as queued calls name them, and
// QAbstractMetaCallEvent, whose sender() tells who emitted a queued call.
#include <private/qmetaobject_p.h>
#include <private/qobject_p.h>

#include "HandOverKeys.h"
#include "QtArgumentCopies.h"
#include "QtFutureAnnotations.h"
#include "TsanAnnotations.h"

namespace {

void acquire(const void* address)
{
    if (address)
        __tsan_acquire(const_cast<void*>(address));
}

void acquireMetaCall(const QObject* receiver, const QEvent* event)
{
    const auto* call = dynamic_cast<const QAbstractMetaCallEvent*>(event);
    if (!call)
        return;
    if (call->sender())
        acquire(kalven_tsan::signalKey(call->sender(), call->signalId()));
    else
        acquire(kalven_tsan::namedCallKey(receiver));
    if (const auto* metaCall = dynamic_cast<const QMetaCallEvent*>(call))
        kalven_tsan::acquireArgumentCopies(*metaCall);
}

// On the receiving thread, before `event` reaches `receiver`; lets Qt deliver it.
bool beforeDelivery(void** arguments)
{
    const auto* receiver = static_cast<const QObject*>(arguments[0]);
    const auto* event = static_cast<const QEvent*>(arguments[1]);
    if (!event || !receiver)
        return false;
    acquire(event);
    switch (event->type()) {
    case QEvent::DeferredDelete:
        acquire(kalven_tsan::deferredDeleteKey(receiver));
        break;
    case QEvent::MetaCall:
        acquireMetaCall(receiver, event);
        break;
    case QEvent::FutureCallOut:
        kalven_tsan::acquireFutureEnd(receiver, *event);
        break;
    default:
        break;
    }
    return false;
}

// Registered before main(), while no other thread runs: Qt reads its list of callbacks unlocked.
[[maybe_unused]] const bool registered = QInternal::registerCallback(QInternal::EventNotifyCallback,
                                                                     &beforeDelivery);

// A function handed to Qt to be called on the receiver's thread, wrapped: what the caller did
// before handing it over is released on the wrapper, which the receiving side acquires before
// it calls or destroys the function (Qt destroys it where the last reference goes, on either
// side). What the function did is released after it, for a caller that waits for it.
class AnnouncedCall : public QtPrivate::QSlotObjectBase
{
public:
    static AnnouncedCall* wrap(QtPrivate::QSlotObjectBase* function)
    {
        auto* call = new AnnouncedCall(function);
        __tsan_release(call);
        return call;
    }

private:
    explicit AnnouncedCall(QtPrivate::QSlotObjectBase* function)
        : QSlotObjectBase(&impl)
        , m_function(function)
    {
    }

    static void impl(int which, QSlotObjectBase* base, QObject* receiver, void** arguments,
                     bool* equal)
    {
        auto* self = static_cast<AnnouncedCall*>(base);
        __tsan_acquire(self);
        switch (which) {
        case Call:
            self->m_function->call(receiver, arguments);
            __tsan_release(self);
            break;
        case Compare:
            *equal = self->m_function->compare(arguments);
            break;
        case Destroy:
            self->m_function->destroyIfLastRef();
            delete self;
            break;
        }
    }

    QtPrivate::QSlotObjectBase* m_function;
};

}  // namespace

void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority)
{
    KALVEN_REAL(void (*)(QObject*, QEvent*, int),
                "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(event);
    real(receiver, event, priority);
}

namespace {

// An emission of the sender's signal `signalIndex`: a queued connection is posted inside `real`.
template <typename Real, typename... Arguments>
void emitAnnounced(Real real, QObject* sender, int signalIndex, Arguments... arguments)
{
    __tsan_release(kalven_tsan::signalKey(sender, signalIndex));
    const kalven_tsan::PostingQueuedCall posting;
    real(sender, arguments...);
}

// The signal index of the signal whose method index is `methodIndex`.
int signalIndexOfMethod(const QObject* sender, int methodIndex)
{
    const QMetaObject* meta = sender->metaObject();
    while (meta->methodOffset() > methodIndex)
        meta = meta->superClass();
    return QMetaObjectPrivate::signalOffset(meta) + methodIndex - meta->methodOffset();
}

}  // namespace

// moc's signal functions call one of these; the first takes the signal's method index.
void QMetaObject::activate(QObject* sender, int methodIndex, void** arguments)
{
    KALVEN_REAL(void (*)(QObject*, int, void**), "_ZN11QMetaObject8activateEP7QObjectiPPv");
    emitAnnounced(real, sender, signalIndexOfMethod(sender, methodIndex), methodIndex, arguments);
}

void QMetaObject::activate(QObject* sender, const QMetaObject* metaObject, int localSignalIndex,
                           void** arguments)
{
    KALVEN_REAL(void (*)(QObject*, const QMetaObject*, int, void**),
                "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    emitAnnounced(real, sender, QMetaObjectPrivate::signalOffset(metaObject) + localSignalIndex,
                  metaObject, localSignalIndex, arguments);
}

void QMetaObject::activate(QObject* sender, int signalOffset, int localSignalIndex,
                           void** arguments)
{
    KALVEN_REAL(void (*)(QObject*, int, int, void**), "_ZN11QMetaObject8activateEP7QObjectiiPPv");
    emitAnnounced(real, sender, signalOffset + localSignalIndex, signalOffset, localSignalIndex,
                  arguments);
}

bool QMetaObject::invokeMethod(QObject* object, const char* member, Qt::ConnectionType type,
                               QGenericReturnArgument result, QGenericArgument a0,
                               QGenericArgument a1, QGenericArgument a2, QGenericArgument a3,
                               QGenericArgument a4, QGenericArgument a5, QGenericArgument a6,
                               QGenericArgument a7, QGenericArgument a8, QGenericArgument a9)
{
    using Real = bool (*)(QObject*, const char*, Qt::ConnectionType, QGenericReturnArgument,
                          QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                          QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                          QGenericArgument, QGenericArgument);
    KALVEN_REAL(Real, "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE"
                      "22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    __tsan_release(kalven_tsan::namedCallKey(object));
    const kalven_tsan::PostingQueuedCall posting;
    return real(object, member, type, result, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot,
                                   Qt::ConnectionType type, void* result)
{
    KALVEN_REAL(bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*),
                "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt"
                "14ConnectionTypeEPv");
    AnnouncedCall* call = AnnouncedCall::wrap(slot);
    if (type != Qt::BlockingQueuedConnection)
        return real(object, call, type, result);
    // Kept past Qt's own references, which go on the receiver's side before the caller wakes.
    call->ref();
    const bool invoked = real(object, call, type, result);
    __tsan_acquire(call);
    call->destroyIfLastRef();
    return invoked;
}

void QTimer::singleShotImpl(int msec, Qt::TimerType timerType, const QObject* receiver,
                            QtPrivate::QSlotObjectBase* slotObj)
{
    KALVEN_REAL(
        void (*)(int, Qt::TimerType, const QObject*, QtPrivate::QSlotObjectBase*),
        "_ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE");
    real(msec, timerType, receiver, AnnouncedCall::wrap(slotObj));
}

void QObject::deleteLater()
{
    KALVEN_REAL(void (*)(QObject*), "_ZN7QObject11deleteLaterEv");
    __tsan_release(kalven_tsan::deferredDeleteKey(this));
    real(this);
}
