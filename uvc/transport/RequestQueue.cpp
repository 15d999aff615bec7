#include "uvc/transport/RequestQueue.h"

#include "platform/VideoControl.h"
#include "uvc/device/DeviceState.h"
#include "uvc/transport/NamedSlotReplies.h"
#include "uvc/transport/ReplySlotRelay.h"
#include "uvc/transport/UvcTransport.h"
#include "uvc/transport/XuSelectors.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <cstring>

namespace vexa::pc {

// Shared between a blocking sender and its queue entry; the device thread completes it under
// its own mutex, so a reply that arrives before the sender starts waiting is not lost.
struct RequestQueue::SyncWaiter
{
    QMutex mutex;
    QWaitCondition condition;
    bool done = false;
    bool aborted = false;
    int result = 0;
    QByteArray reply;
};

struct RequestQueue::SendPacket
{
    QByteArray frame;  // encoded, frame length bytes
    uint16_t seq = 0;
    bool sent = false;
    int polls = 0;                       // device-thread passes since the frame was written
    std::shared_ptr<SyncWaiter> waiter;  // blocking send
    ReplySlotRelay* relay = nullptr;     // named-slot query; owned until delivered or dropped
    bool probe = false;                  // a query whose reply nobody takes
    QElapsedTimer written;               // since the frame's last write

    bool wantsReply() const { return waiter || relay || probe; }
    // Queries nobody waits for are given up after a while.
    bool unattended() const { return relay || probe; }
};

namespace {

constexpr int kFrameTransfer = XuSelector::kTransferSize;
constexpr int kResultOffset = ProtocolMsg::kHeaderSize;
constexpr int kDataOffset = ProtocolMsg::kHeaderSize + 1;
constexpr int kMinResponseLength = kDataOffset;

uint16_t hostField(const uint8_t* frame, int offset)
{
    uint16_t v;
    std::memcpy(&v, frame + offset, sizeof v);
    return v;
}

}  // namespace

RequestQueue::RequestQueue(UvcTransport& transport, ProtocolMsg& msg, DeviceState& state)
    : m_transport(transport)
    , m_msg(msg)
    , m_state(state)
{
}

RequestQueue::~RequestQueue()
{
    shutDown();
}

RequestQueue::ErrorType RequestQueue::precheck(const FrmPacket& pkt, const char* function) const
{
    const QMessageLogger log(nullptr, 0, function);
    if (m_state.devMode() == UvcDeviceTypes::DevModeNet) {
        log.critical() << "Net mode not supported";
        return UvcDeviceTypes::ErrNetModeUnsupported;
    }
    if (!m_transport.isOpen()) {
        log.warning() << "uvc device"
                      << "not open yet!";
        return UvcDeviceTypes::ErrNotOpen;
    }
    const int length = ProtocolMsg::frameLength(pkt);
    if (length > ProtocolMsg::kMaxFrameSize) {
        log.warning("Data len %d > uvc max payload len %d", length, ProtocolMsg::kMaxFrameSize);
        return UvcDeviceTypes::ErrFrameTooLong;
    }
    return UvcDeviceTypes::ErrNone;
}

uint16_t RequestQueue::stampAndEncode(FrmPacket& pkt)
{
    const uint16_t seq = m_msg.takeSeq();
    pkt.seq = seq;
    m_msg.frmHeaderProcessForSend(pkt);
    return seq;
}

bool RequestQueue::enqueue(const FrmPacket& pkt, uint16_t seq, std::shared_ptr<SyncWaiter> waiter,
                           ReplySlotRelay* relay, bool probe)
{
    // The record is in wire form here; its length is in the low 12 bits of bytes 1-2.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&pkt);
    const int length = ((bytes[1] & 0x0F) << 8) | bytes[2];
    SendPacket entry;
    entry.frame = QByteArray(reinterpret_cast<const char*>(bytes), length);
    entry.seq = seq;
    entry.waiter = std::move(waiter);
    entry.relay = relay;
    entry.probe = probe;

    QMutexLocker locker(&m_mutex);
    if (!m_accepting)
        return false;
    m_entries.push_back(std::move(entry));
    return true;
}

RequestQueue::ErrorType RequestQueue::sendSync(FrmPacket& pkt, QByteArray& reply)
{
    if (const ErrorType e = precheck(pkt, Q_FUNC_INFO))
        return e;
    const uint16_t seq = stampAndEncode(pkt);
    if (mustNotWait()) {
        if (!enqueue(pkt, seq, nullptr, nullptr, true))
            return UvcDeviceTypes::ErrNotOpen;
        qDebug() << "Not waiting for a device that does not respond: seq =" << seq;
        return UvcDeviceTypes::ErrNoReply;
    }
    auto waiter = std::make_shared<SyncWaiter>();
    if (!enqueue(pkt, seq, waiter, nullptr))
        return UvcDeviceTypes::ErrNotOpen;

    if (!waitForReply(*waiter, kReplyWaitMs)) {
        {
            QMutexLocker locker(&m_mutex);
            for (SendPacket& entry : m_entries) {
                if (entry.waiter == waiter) {
                    qDebug() << "Try to resend packet: seq =" << seq
                             << ", flag =" << (entry.sent ? "true" : "false");
                    entry.sent = false;
                    break;
                }
            }
        }
        waitForReply(*waiter, kReplyWaitMs);
    }
    removeWaiterEntry(waiter.get());

    QMutexLocker locker(&waiter->mutex);
    if (waiter->aborted)
        return UvcDeviceTypes::ErrNotOpen;
    if (!waiter->done) {
        m_state.markResponding(false);
        return UvcDeviceTypes::ErrNoReply;
    }
    reply = waiter->reply;
    return waiter->result == 0 ? UvcDeviceTypes::ErrNone : UvcDeviceTypes::ErrResultNotZero;
}

RequestQueue::ErrorType RequestQueue::sendSyncNonBlock(FrmPacket& pkt, QSharedPointer<QString> slot,
                                                       QObject* receiver)
{
    if (const ErrorType e = precheck(pkt, Q_FUNC_INFO))
        return e;
    const uint16_t seq = stampAndEncode(pkt);
    ReplySlotRelay* relay = receiver ? new ReplySlotRelay(receiver, slot ? *slot : QString())
                                     : nullptr;
    if (!enqueue(pkt, seq, nullptr, relay, !receiver)) {
        if (relay)
            relay->drop();
        return UvcDeviceTypes::ErrNotOpen;
    }
    return UvcDeviceTypes::ErrNone;
}

RequestQueue::ErrorType RequestQueue::sendAsync(FrmPacket& pkt, bool needReply)
{
    if (const ErrorType e = precheck(pkt, Q_FUNC_INFO))
        return e;
    pkt.flags = static_cast<uint8_t>((pkt.flags & ~ProtocolMsg::kFlagNeedReply)
                                     | (needReply ? ProtocolMsg::kFlagNeedReply : 0));
    const uint16_t seq = stampAndEncode(pkt);
    return enqueue(pkt, seq, nullptr, nullptr) ? UvcDeviceTypes::ErrNone
                                               : UvcDeviceTypes::ErrNotOpen;
}

RequestQueue::ErrorType RequestQueue::sendDirect(FrmPacket& pkt)
{
    if (const ErrorType e = precheck(pkt, Q_FUNC_INFO))
        return e;
    pkt.seq = m_msg.takeSeq();
    FrmPacket wire = pkt;  // the caller's record stays in host order
    m_msg.frmHeaderProcessForSend(wire);
    const int sent = m_transport.setDataWithLengthSelectorUnitId(
        reinterpret_cast<const uint8_t*>(&wire), kFrameTransfer, XuSelector::kUgFrame,
        m_transport.xuUnitId());
    if (sent != kFrameTransfer) {
        qWarning("UVC_SET failed, expected len %d != sended len %d, retry", kFrameTransfer, sent);
        return UvcDeviceTypes::ErrDirectWriteIncomplete;
    }
    return UvcDeviceTypes::ErrNone;
}

bool RequestQueue::mustNotWait() const
{
    if (m_state.responding())
        return false;
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

bool RequestQueue::waitForReply(SyncWaiter& waiter, int ms)
{
    QMutexLocker locker(&waiter.mutex);
    const QDeadlineTimer deadline(ms);
    while (!waiter.done) {
        if (!waiter.condition.wait(&waiter.mutex, deadline))
            break;
    }
    return waiter.done;
}

void RequestQueue::removeWaiterEntry(const SyncWaiter* waiter)
{
    QMutexLocker locker(&m_mutex);
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [waiter](const SendPacket& e) {
        return e.waiter.get() == waiter;
    });
    if (it != m_entries.end())
        m_entries.erase(it);
}

bool RequestQueue::pollIsDue()
{
    QMutexLocker locker(&m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->sent) {
            ++it;
            continue;
        }
        // A frame written in this or the previous pass gets one pass before its first poll.
        if (it->polls++ == 0) {
            ++it;
            continue;
        }
        if (it->unattended() && it->polls >= kNamedSlotPolls) {
            if (it->relay)
                it->relay->drop();
            it = m_entries.erase(it);
            continue;
        }
        if (it->wantsReply())
            return true;
        ++it;
    }
    return false;
}

void RequestQueue::pollReply()
{
    if (!pollIsDue())
        return;

    uint8_t buf[kFrameTransfer] = {};
    const int got = m_transport.getDataByTypeLengthSelectorUnitId(
        buf, static_cast<int>(platform::UvcRequest::GetCur), kFrameTransfer, XuSelector::kMainFrame,
        m_transport.xuUnitId());
    if (got != kFrameTransfer) {
        qWarning() << "UVC_GET failed: " << got;
        return;
    }
    const int check = m_msg.frmCheckAndParseForRecv(buf, got);
    if (check == ProtocolMsg::CheckBadSync || check == ProtocolMsg::CheckTooShort)
        return;  // nothing was waiting
    const int length = hostField(buf, 1) & 0x0FFF;
    // A response without its result byte cannot be matched to a sender's outcome.
    if (check != ProtocolMsg::CheckOk || length < kMinResponseLength) {
        qCritical() << "Msg check failed, ret_val ="
                    << (check != ProtocolMsg::CheckOk ? check : ProtocolMsg::CheckBadLength);
        return;
    }
    const uint8_t receiver = buf[9] & 0x0F;
    if (receiver != ProtocolMsg::kNodeHost) {
        qWarning() << "Invalid receiver:" << receiver;
        return;
    }
    if (!(buf[3] & ProtocolMsg::kFlagResponse)) {
        qWarning() << "Req frame is not supported at present";
        return;
    }
    // A camera that answers only after its requests have timed out still holds the window's
    // thread on every request it is sent: only an answer in time makes it responding again.
    if (dispatchReply(buf, length))
        m_state.markResponding(true);
    else
        qDebug() << "Reply after its request's time-out: seq =" << hostField(buf, 4);
}

bool RequestQueue::dispatchReply(const uint8_t* frame, int length)
{
    const uint16_t seq = hostField(frame, 4);
    bool inTime = false;
    QMutexLocker locker(&m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->seq != seq) {
            ++it;
            continue;
        }
        inTime = inTime || (it->written.isValid() && it->written.elapsed() <= kReplyWaitMs);
        if (it->waiter) {
            // The entry stays queued; its sender removes it.
            SyncWaiter& w = *it->waiter;
            QMutexLocker waiterLocker(&w.mutex);
            w.reply = QByteArray(reinterpret_cast<const char*>(frame + kDataOffset),
                                 length - kDataOffset);
            w.result = frame[kResultOffset];
            w.done = true;
            w.condition.wakeAll();
            ++it;
        } else if (it->relay) {
            if (!NamedSlotReplies::deliver(frame, length, *it->relay))
                it->relay->drop();
            it = m_entries.erase(it);
        } else if (it->probe) {
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    return inTime;
}

void RequestQueue::writeNext()
{
    QByteArray frame;
    {
        QMutexLocker locker(&m_mutex);
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [](const SendPacket& e) { return !e.sent; });
        if (it == m_entries.end())
            return;
        frame = it->frame;
        it->sent = true;
        it->written.start();
        if (!it->wantsReply())
            m_entries.erase(it);
    }
    // The bytes after the frame's own length carry no meaning; the transfer is always 60.
    uint8_t buf[kFrameTransfer] = {};
    std::memcpy(buf, frame.constData(),
                static_cast<size_t>(std::min<int>(frame.size(), kFrameTransfer)));
    const int sent = m_transport.setDataWithLengthSelectorUnitId(
        buf, kFrameTransfer, XuSelector::kMainFrame, m_transport.xuUnitId());
    if (sent != kFrameTransfer)
        qWarning("UVS_SET failed, expected len %d != sent len %d", int(frame.size()), sent);
}

void RequestQueue::shutDown()
{
    QMutexLocker locker(&m_mutex);
    m_accepting = false;
    for (SendPacket& entry : m_entries) {
        if (entry.waiter) {
            QMutexLocker waiterLocker(&entry.waiter->mutex);
            entry.waiter->aborted = true;
            entry.waiter->done = true;
            entry.waiter->condition.wakeAll();
        }
        if (entry.relay)
            entry.relay->drop();
    }
    m_entries.clear();
}

void RequestQueue::accept()
{
    QMutexLocker locker(&m_mutex);
    m_accepting = true;
}

int RequestQueue::pendingCount() const
{
    QMutexLocker locker(&m_mutex);
    return static_cast<int>(m_entries.size());
}

}  // namespace vexa::pc
