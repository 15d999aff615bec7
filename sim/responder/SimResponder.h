#pragma once

#include "sim/responder/SimFrameCodec.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>

#include <cstdint>
#include <deque>

namespace vexa::pc::sim {

class SimCameraState;
struct SimFaults;
struct SimCommandReply;

// What became of the request frames a camera received on extension-unit selector 2.
struct SimFrameStats
{
    int accepted = 0;
    int badSync = 0;
    int badLength = 0;
    int badCrc8 = 0;
    int badCrc16 = 0;
    int badRoute = 0;    // not sent by the host, or to no module of the camera
    int notRequest = 0;  // the response flag was set
    int repliesQueued = 0;
    int repliesRead = 0;
};

// The main system's framed-request responder on extension-unit selector 2: checks every
// written frame, carries out valid requests and queues a reply for those that ask for one; each
// read takes the oldest reply that is ready. Not thread-safe: the owning camera serialises
// access.
class SimResponder
{
public:
    static constexpr int kTransferSize = 60;
    static constexpr int kMaxQueuedReplies = 16;
    static constexpr int kMaxKeptRequests = 256;

    // One 60-byte SET_CUR on selector 2.
    void receive(const uint8_t* data, int length, SimCameraState& state, SimFaults& faults);

    // One 60-byte GET_CUR on selector 2: the next ready reply, zero-padded, or all zeros.
    void nextReply(uint8_t* data, int length);

    // Replies go out as version 0 (CRC-16 only) or version 2 (with the header CRC-8).
    int replyVersion() const { return m_replyVersion; }
    bool setReplyVersion(int version);

    SimFrameStats stats() const { return m_stats; }
    // The last accepted request frames, oldest first.
    QList<SimFrame> receivedRequests() const;
    int pendingReplies() const { return static_cast<int>(m_replies.size()); }
    // Replies not read yet are lost (the firmware restarted).
    void clearReplies() { m_replies.clear(); }

private:
    struct PendingReply
    {
        QByteArray bytes;
        QDeadlineTimer readyAt;
    };

    bool checkRequest(const uint8_t* data, int length, SimFrame& frame);
    SimCommandReply carryOut(const SimFrame& request, SimCameraState& state, SimFaults& faults);
    void queueReply(const SimFrame& request, SimCommandReply reply, SimFaults& faults);
    void keepRequest(const SimFrame& frame);

    std::deque<PendingReply> m_replies;
    std::deque<SimFrame> m_requests;
    SimFrameStats m_stats;
    int m_replyVersion = 0;
};

}  // namespace vexa::pc::sim
