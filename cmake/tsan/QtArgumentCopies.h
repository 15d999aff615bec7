// The argument copies of queued calls, for ThreadSanitizer (QtArgumentCopies.cpp).
#pragma once

class QMetaCallEvent;

namespace kalven_tsan {

// Marks the thread, while alive, as posting a queued call: the copies Qt makes there of the
// call's arguments, of types our code registered, each release their own address.
class PostingQueuedCall
{
public:
    PostingQueuedCall();
    ~PostingQueuedCall();
    PostingQueuedCall(const PostingQueuedCall&) = delete;
    PostingQueuedCall& operator=(const PostingQueuedCall&) = delete;
};

// On the receiving thread, before the call is delivered: what the copies of its arguments
// released.
void acquireArgumentCopies(const QMetaCallEvent& call);

}  // namespace kalven_tsan
