#include "sim/responder/SimResponder.h"

#include "sim/camera/SimCameraState.h"
#include "sim/faults/SimFaults.h"
#include "sim/responder/SimCommandTable.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace vexa::pc::sim {

namespace {

bool isCameraModule(uint8_t module)
{
    return module == kModuleCamera || module == kModuleGimbal || module == kModuleAi
           || module == kModuleSystem;
}

int& counterFor(SimFrameStats& stats, SimFrameCheck check)
{
    switch (check) {
    case SimFrameCheck::BadSync:
        return stats.badSync;
    case SimFrameCheck::BadCrc8:
        return stats.badCrc8;
    case SimFrameCheck::BadCrc16:
        return stats.badCrc16;
    default:
        return stats.badLength;
    }
}

// Damage that is applied to the frame before its checksums are computed.
void corruptFrame(SimFrame& frame, SimCorruption corruption)
{
    if (corruption == SimCorruption::Receiver)
        frame.receiver = kModuleCamera;
    else if (corruption == SimCorruption::Request)
        frame.flags = 0x10;
}

// Damage that is applied to the encoded bytes.
void corruptBytes(QByteArray& bytes, SimCorruption corruption)
{
    switch (corruption) {
    case SimCorruption::Crc16:
        bytes[7] = static_cast<char>(bytes[7] ^ 0x01);
        break;
    case SimCorruption::Crc8:
        bytes[8] = static_cast<char>(bytes[8] ^ 0x01);
        break;
    case SimCorruption::Length:  // declares 61 bytes, one more than a transfer carries
        bytes[1] = static_cast<char>(bytes[1] & 0xF0);
        bytes[2] = static_cast<char>(61);
        break;
    case SimCorruption::Sync:
        bytes[0] = static_cast<char>(0x55);
        break;
    default:
        break;
    }
}

bool corruptsFrame(SimCorruption corruption)
{
    return corruption == SimCorruption::Receiver || corruption == SimCorruption::Request;
}

}  // namespace

void SimResponder::receive(const uint8_t* data, int length, SimCameraState& state,
                           SimFaults& faults)
{
    SimFrame request;
    if (!checkRequest(data, length, request))
        return;
    ++m_stats.accepted;
    keepRequest(request);
    SimCommandReply reply = carryOut(request, state, faults);
    if (request.wantsReply())
        queueReply(request, std::move(reply), faults);
}

bool SimResponder::checkRequest(const uint8_t* data, int length, SimFrame& frame)
{
    const SimFrameCheck check = SimFrameCodec::decode(data, length, frame);
    if (check != SimFrameCheck::Ok) {
        ++counterFor(m_stats, check);
        qDebug() << "Simulated camera dropped a frame:" << simFrameCheckName(check);
        return false;
    }
    if (frame.sender != kModuleHost || !isCameraModule(frame.receiver)) {
        ++m_stats.badRoute;
        qDebug() << "Simulated camera dropped a frame: route" << Qt::hex << frame.sender
                 << frame.receiver;
        return false;
    }
    if (frame.isResponse()) {
        ++m_stats.notRequest;
        qDebug() << "Simulated camera dropped a frame: not a request";
        return false;
    }
    return true;
}

SimCommandReply SimResponder::carryOut(const SimFrame& request, SimCameraState& state,
                                       SimFaults& faults)
{
    if (const auto result = faults.takeCommandFailure(request.command))
        return {*result, {}};
    const SimCommand* command = SimCommandTable::find(request.receiver, request.command);
    const uint8_t system = state.systemType() == SimCameraState::kUpgradeSystem ? kInUpgradeProgram
                                                                                : kInMainSystem;
    if (command == nullptr || (command->systems & system) == 0)
        return {kResultUnsupported, {}};
    return command->handler(request, state);
}

void SimResponder::queueReply(const SimFrame& request, SimCommandReply reply, SimFaults& faults)
{
    if (faults.dropReplies.take())
        return;
    if (faults.forceResult.take())
        reply.result = faults.resultValue;
    if (faults.shortReplies.take())
        reply.data.chop(faults.shortBytes);

    SimFrame frame;
    frame.version = m_replyVersion;
    frame.flags = SimFrame::kFlagResponse;
    frame.seq = request.seq;
    frame.sender = request.receiver;
    frame.receiver = kModuleHost;
    frame.command = request.command;
    frame.payload = QByteArray(1, static_cast<char>(reply.result)) + reply.data;

    const bool corrupt = faults.corruptReplies.take();
    if (corrupt && corruptsFrame(faults.corruption))
        corruptFrame(frame, faults.corruption);
    QByteArray bytes = SimFrameCodec::encode(frame);
    if (corrupt && !corruptsFrame(faults.corruption))
        corruptBytes(bytes, faults.corruption);

    if (static_cast<int>(m_replies.size()) >= kMaxQueuedReplies)
        m_replies.pop_front();  // the firmware's reply buffer is full: the oldest is lost
    m_replies.push_back({bytes, QDeadlineTimer(faults.replyDelayMs, Qt::PreciseTimer)});
    ++m_stats.repliesQueued;
}

void SimResponder::nextReply(uint8_t* data, int length)
{
    std::memset(data, 0, static_cast<size_t>(length));
    if (m_replies.empty() || !m_replies.front().readyAt.hasExpired())
        return;
    const QByteArray& bytes = m_replies.front().bytes;
    std::memcpy(data, bytes.constData(), static_cast<size_t>(std::min<int>(length, bytes.size())));
    m_replies.pop_front();
    ++m_stats.repliesRead;
}

bool SimResponder::setReplyVersion(int version)
{
    if (version != 0 && version != 2)
        return false;
    m_replyVersion = version;
    return true;
}

QList<SimFrame> SimResponder::receivedRequests() const
{
    return QList<SimFrame>(m_requests.begin(), m_requests.end());
}

void SimResponder::keepRequest(const SimFrame& frame)
{
    if (static_cast<int>(m_requests.size()) >= kMaxKeptRequests)
        m_requests.pop_front();
    m_requests.push_back(frame);
}

}  // namespace vexa::pc::sim
