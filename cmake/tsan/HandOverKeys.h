// The addresses the annotations of cmake/tsan/ release and acquire for the hand-overs of one
// QObject. Each kind of hand-over has an address of its own inside the object, so that one kind
// never orders another: a thread's end is not a deferred delete, and an emission of one signal
// is not an emission of another. Addresses inside the object are forgotten by TSan when the
// object's memory is freed. A QObject is at least 16 bytes (its vtable and private pointers).
#pragma once

#include <QObject>

namespace kalven_tsan {

namespace keys {

constexpr int kDeferredDelete = 1;
constexpr int kNamedCall = 2;
constexpr int kFirstSignal = 3;
constexpr int kSignalSlots = 13;

inline void* inside(const QObject* object, int offset)
{
    return const_cast<char*>(reinterpret_cast<const char*>(object)) + offset;
}

}  // namespace keys

// A thread's end: the thread object itself, as a wait() on it acquires.
inline void* threadEndKey(const QObject* thread)
{
    return keys::inside(thread, 0);
}

// A deleteLater() of the object and the delivery of its deferred delete.
inline void* deferredDeleteKey(const QObject* object)
{
    return keys::inside(object, keys::kDeferredDelete);
}

// A call of one of the object's methods by name, queued (QMetaObject::invokeMethod with a name).
inline void* namedCallKey(const QObject* object)
{
    return keys::inside(object, keys::kNamedCall);
}

// An emission of one signal (by its signal index, as QMetaCallEvent::signalId() gives it) and
// the delivery of the queued calls it posted. Signals 13 indexes apart share an address.
inline void* signalKey(const QObject* sender, int signalIndex)
{
    return keys::inside(sender, keys::kFirstSignal + signalIndex % keys::kSignalSlots);
}

}  // namespace kalven_tsan
