#pragma once

#include "uvc/device/UvcDeviceTypes.h"
#include "uvc/transport/ProtocolMsg.h"

#include <QByteArray>
#include <QRecursiveMutex>
#include <QSharedPointer>
#include <QString>

#include <list>
#include <memory>

class QObject;

namespace vexa::pc {

class DeviceState;
class ReplySlotRelay;
class UvcTransport;

// The pending request frames of one camera and the matching of reply frames to them.
//
// Senders on any thread hand frames to the four send operations; the device thread calls
// pollReply() and writeNext() once per pass. Requests travel on extension-unit selector 2 and
// are matched to replies by sequence number. The lock is never held during a USB transfer.
//
// The camera's state records whether it answers (DeviceState::responding): a blocking request
// without a reply after its resend marks it not responding, and a reply that reaches the host
// within kReplyWaitMs of its request's last write marks it responding; a later one, or one
// whose request is gone, counts for nothing (the camera object also marks it not responding
// when a status read fails). While it is not responding, a blocking request from the
// application's main thread, which runs the windows, does not wait: it fails at once with
// ErrNoReply, and its frame still goes out as a probe whose reply would mark the camera
// answering again. Other threads wait as always.
class RequestQueue
{
public:
    using FrmPacket = ProtocolMsg::FrmPacket;
    using ErrorType = UvcDeviceTypes::ErrorType;

    // A blocking sender waits this long, resends once and waits as long again.
    static constexpr int kReplyWaitMs = 1000;
    // A named-slot query whose reply has not come after this many device-thread passes since
    // it was written is given up.
    static constexpr int kNamedSlotPolls = 50;

    RequestQueue(UvcTransport& transport, ProtocolMsg& msg, DeviceState& state);
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // Blocking: on ErrNone and ErrResultNotZero `reply` holds the response data (the frame
    // bytes after the result byte).
    ErrorType sendSync(FrmPacket& pkt, QByteArray& reply);
    // Queued; the reply goes to `receiver`'s slot named `slot` on the receiver's thread.
    // Without a receiver the query is a probe: its reply is awaited as long as any query's and
    // only tells that the camera answers.
    ErrorType sendSyncNonBlock(FrmPacket& pkt, QSharedPointer<QString> slot, QObject* receiver);
    // Queued without waiting; the reply-wanted flag follows `needReply`.
    ErrorType sendAsync(FrmPacket& pkt, bool needReply);
    // Written at once from the caller's thread, bypassing the queue; no reply is awaited.
    ErrorType sendDirect(FrmPacket& pkt);

    // Device thread: polls one reply when one is due and hands it to its sender.
    void pollReply();
    // Device thread: writes the first frame not yet written.
    void writeNext();

    // Wakes every blocked sender with ErrNotOpen, discards every entry and refuses new ones
    // until accept() is called again.
    void shutDown();
    void accept();

    int pendingCount() const;

private:
    struct SyncWaiter;
    struct SendPacket;

    ErrorType precheck(const FrmPacket& pkt, const char* function) const;
    uint16_t stampAndEncode(FrmPacket& pkt);
    bool enqueue(const FrmPacket& pkt, uint16_t seq, std::shared_ptr<SyncWaiter> waiter,
                 ReplySlotRelay* relay, bool probe = false);
    // Whether a blocking sender on this thread would wait for a camera known not to answer.
    bool mustNotWait() const;
    bool pollIsDue();
    // Hands the reply to its entry; true when it came within kReplyWaitMs of the entry's last
    // write.
    bool dispatchReply(const uint8_t* frame, int length);
    void removeWaiterEntry(const SyncWaiter* waiter);
    static bool waitForReply(SyncWaiter& waiter, int ms);

    UvcTransport& m_transport;
    ProtocolMsg& m_msg;
    DeviceState& m_state;

    mutable QRecursiveMutex m_mutex;  // guards m_entries and m_accepting
    std::list<SendPacket> m_entries;
    bool m_accepting = true;
};

}  // namespace vexa::pc
