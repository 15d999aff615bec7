// A queued call carries copies of its arguments, which Qt makes on the posting thread inside
// QMetaObject::activate or invokeMethod, after the wrappers of QtEventAnnotations.cpp released
// what the poster did, and which the receiver reads. For a type our code registers
// (qRegisterMetaType), the copy and the destruction are our own instrumented code, called by Qt
// through the functions handed over at registration; the registration is wrapped so that Qt
// gets these functions wrapped in turn:
// - a copy made while the thread posts a queued call releases the copy's own address, which
//   the delivery acquires for each argument before the receiver reads it;
// - a destruction acquires the object's address first: Qt destroys the arguments of a call it
//   drops unsent (its receiver deleted) on whichever thread drops it.
// Qt copies its own types inside the library, where TSan sees neither side.
#include "QtArgumentCopies.h"

#include <QByteArray>
#include <QMetaType>
// QMetaCallEvent, whose args() are the copies.
#include <private/qobject_p.h>

#include "TsanAnnotations.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

thread_local int postingDepth = 0;

// A registered type's own functions, kept for the wrappers of one slot.
struct Registered
{
    std::atomic<QMetaType::Constructor> construct{nullptr};
    std::atomic<QMetaType::Destructor> destruct{nullptr};
};

// More than the types any executable of ours registers; past that, types go unwrapped (and
// their hand-overs are reported, a sign to raise this).
constexpr std::size_t kSlots = 256;
std::array<Registered, kSlots> registered;

template <std::size_t Slot>
void* constructAnnounced(void* where, const void* copy)
{
    void* made = registered[Slot].construct.load(std::memory_order_acquire)(where, copy);
    if (postingDepth > 0)
        __tsan_release(where);
    return made;
}

template <std::size_t Slot>
void destructAnnounced(void* where)
{
    __tsan_acquire(where);
    registered[Slot].destruct.load(std::memory_order_acquire)(where);
}

struct Functions
{
    QMetaType::Constructor construct;
    QMetaType::Destructor destruct;
};

template <std::size_t... Slot>
constexpr std::array<Functions, kSlots> wrapperTable(std::index_sequence<Slot...>)
{
    return {{{&constructAnnounced<Slot>, &destructAnnounced<Slot>}...}};
}

constexpr std::array<Functions, kSlots> wrappers = wrapperTable(std::make_index_sequence<kSlots>());

// The wrappers standing for `own`: the same ones each time a type is registered again, under
// another name too.
Functions wrapped(Functions own)
{
    static std::mutex lock;
    static std::size_t used = 0;
    const std::lock_guard<std::mutex> guard(lock);
    for (std::size_t slot = 0; slot < used; ++slot) {
        if (registered[slot].construct.load(std::memory_order_relaxed) == own.construct
            && registered[slot].destruct.load(std::memory_order_relaxed) == own.destruct)
            return wrappers[slot];
    }
    if (used == kSlots) {
        std::fputs("QtArgumentCopies: out of wrappers, further types are not annotated\n", stderr);
        return own;
    }
    registered[used].construct.store(own.construct, std::memory_order_release);
    registered[used].destruct.store(own.destruct, std::memory_order_release);
    return wrappers[used++];
}

}  // namespace

namespace kalven_tsan {

PostingQueuedCall::PostingQueuedCall()
{
    ++postingDepth;
}

PostingQueuedCall::~PostingQueuedCall()
{
    --postingDepth;
}

void acquireArgumentCopies(const QMetaCallEvent& call)
{
    // Qt keeps the argument types right after the arguments (none for a blocking call, whose
    // arguments are the caller's own); the first argument is the unused return value.
    const void* const* arguments = call.args();
    const auto count = reinterpret_cast<const void* const*>(call.types()) - arguments;
    for (auto index = 1; index < count; ++index) {
        if (arguments[index])
            __tsan_acquire(const_cast<void*>(arguments[index]));
    }
}

}  // namespace kalven_tsan

int QMetaType::registerNormalizedType(const ::QByteArray& normalizedTypeName, Destructor destructor,
                                      Constructor constructor, int size, TypeFlags flags,
                                      const QMetaObject* metaObject)
{
    KALVEN_REAL(
        int (*)(const ::QByteArray&, Destructor, Constructor, int, TypeFlags, const QMetaObject*),
        "_ZN9QMetaType22registerNormalizedTypeERK10QByteArrayPFvPvEPFS3_S3_PKvEi6QFlags"
        "INS_8TypeFlagEEPK11QMetaObject");
    const Functions functions = constructor && destructor ? wrapped({constructor, destructor})
                                                          : Functions{constructor, destructor};
    return real(normalizedTypeName, functions.destruct, functions.construct, size, flags,
                metaObject);
}
