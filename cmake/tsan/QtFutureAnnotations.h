// The end of a future's work and the watcher told of it, for ThreadSanitizer
// (QtFutureAnnotations.cpp).
#pragma once

class QEvent;
class QObject;

namespace kalven_tsan {

// On the receiving thread, before `event` reaches `receiver`: when it tells a watcher that its
// future finished, what the work did before it reported the end.
void acquireFutureEnd(const QObject* receiver, const QEvent& event);

}  // namespace kalven_tsan
