#include "sim/usbip/SimUsbIpSession.h"

#include "sim/SimText.h"
#include "sim/bus/SimVideoControl.h"
#include "sim/camera/SimCamera.h"

#include <QDebug>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vexa::pc::sim {

namespace {

constexpr auto kPollPeriod = std::chrono::milliseconds(50);
constexpr uint32_t kControlEndpoint = 0;

bool isIso(const usbip::UrbCommand& command)
{
    return command.numberOfPackets != usbip::kNotIso && command.numberOfPackets != 0;
}

}  // namespace

SimUsbIpSession::SimUsbIpSession(int fd, uint32_t devid, std::shared_ptr<SimVideoControl> control,
                                 double framesPerSecond)
    : m_fd(fd)
    , m_devid(devid)
    , m_locationId(control->camera()->locationId())
    , m_device(std::move(control), framesPerSecond)
{
}

SimUsbIpSession::~SimUsbIpSession()
{
    stop();
    ::close(m_fd);
}

void SimUsbIpSession::start()
{
    m_reader = std::thread([this] { readLoop(); });
    m_worker = std::thread([this] { workLoop(); });
}

void SimUsbIpSession::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    ::shutdown(m_fd, SHUT_RDWR);
    if (m_reader.joinable())
        m_reader.join();
    if (m_worker.joinable())
        m_worker.join();
    m_finished.store(true);
}

void SimUsbIpSession::end(const char* why)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopping)
            qInfo() << "USB/IP: connection of" << simLocationText(m_locationId) << "ends:" << why;
        m_stopping = true;
    }
    m_wake.notify_all();
    ::shutdown(m_fd, SHUT_RDWR);
    m_finished.store(true);
}

bool SimUsbIpSession::readExactly(void* buffer, size_t size)
{
    return usbip::receiveAll(m_fd, buffer, size);
}

void SimUsbIpSession::readLoop()
{
    uint8_t header[usbip::kUrbHeaderSize];
    while (readExactly(header, sizeof header)) {
        const usbip::UrbCommand command = usbip::UrbCommand::parse(header);
        if (command.devid != m_devid)
            return end("a command for another device");
        if (command.command == usbip::kCmdUnlink) {
            if (!unlink(command))
                return end("too many unlinks ahead of their URBs");
            continue;
        }
        if (command.command != usbip::kCmdSubmit)
            return end("an unknown command");
        Urb urb;
        if (!readUrb(command, urb))
            return end("a malformed submit");
        if (!submit(std::move(urb)))
            return end("a submit that breaks the protocol");
    }
    end("the client closed it");
}

// The data of an OUT transfer, then the ISO packet descriptors, each checked against the
// transfer's own length.
bool SimUsbIpSession::readUrb(const usbip::UrbCommand& command, Urb& urb)
{
    urb.command = command;
    if (command.direction > usbip::kDirIn || command.endpoint > 15
        || command.transferLength > kMaxTransferLength)
        return false;
    if (command.direction == usbip::kDirOut && command.transferLength > 0) {
        urb.outData.resize(static_cast<int>(command.transferLength));
        if (!readExactly(urb.outData.data(), command.transferLength))
            return false;
    }
    if (!isIso(command))
        return true;
    if (command.numberOfPackets > kMaxIsoPackets)
        return false;
    QByteArray descriptors(static_cast<int>(command.numberOfPackets) * usbip::kIsoDescriptorSize,
                           '\0');
    if (!readExactly(descriptors.data(), static_cast<size_t>(descriptors.size())))
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(descriptors.constData());
    for (uint32_t i = 0; i < command.numberOfPackets; ++i, p += usbip::kIsoDescriptorSize) {
        usbip::IsoPacket packet;
        packet.offset = usbip::getBe32(p);
        packet.length = usbip::getBe32(p + 4);
        if (packet.offset > command.transferLength
            || packet.length > command.transferLength - packet.offset)
            return false;
        urb.iso.append(packet);
    }
    return true;
}

bool SimUsbIpSession::seqnumPending(uint32_t seqnum) const
{
    for (const auto* queue : {&m_controls, &m_video, &m_status}) {
        for (const Urb& urb : *queue) {
            if (urb.command.seqnum == seqnum)
                return true;
        }
    }
    return false;
}

bool SimUsbIpSession::submit(Urb urb)
{
    const usbip::UrbCommand& command = urb.command;
    std::unique_lock<std::mutex> state(m_mutex);
    if (command.seqnum == 0 || seqnumPending(command.seqnum))
        return false;
    m_lastSubmitted = std::max(m_lastSubmitted, command.seqnum);
    if (takeEarlyUnlinkLocked(state, command.seqnum))
        return true;
    const bool in = command.direction == usbip::kDirIn;
    const uint8_t address = static_cast<uint8_t>(command.endpoint | (in ? 0x80 : 0));
    if (command.endpoint == kControlEndpoint) {
        if (isIso(command))
            return false;
        urb.result = m_device.control(command.setup, urb.outData);
        if (in && urb.result.data.size() > static_cast<int>(command.transferLength))
            urb.result.data.truncate(static_cast<int>(command.transferLength));
        if (urb.result.lost || urb.result.delayMs > 0) {
            urb.due = Clock::now() + std::chrono::milliseconds(urb.result.delayMs);
            m_controls.push_back(std::move(urb));
            m_wake.notify_all();
            return true;
        }
        sendLocked(state, controlReply(urb));
        return true;
    }
    const bool videoIso = m_device.descriptors().isochronous;
    if (address == SimUsbDescriptors::kVideoEndpoint && isIso(command) == videoIso
        && !m_device.endpointHalted(address)) {
        m_video.push_back(std::move(urb));
    } else if (address == SimUsbDescriptors::kStatusEndpoint && !isIso(command)) {
        m_status.push_back(std::move(urb));
    } else {
        // No such endpoint, or one halted: the transfer fails at once.
        const QList<usbip::IsoPacket>* iso = isIso(command) ? &urb.iso : nullptr;
        sendLocked(state, usbip::retSubmit(command.seqnum, -EPIPE, {}, iso));
        return true;
    }
    m_wake.notify_all();
    return true;
}

bool SimUsbIpSession::unlink(const usbip::UrbCommand& command)
{
    std::unique_lock<std::mutex> state(m_mutex);
    for (auto* queue : {&m_controls, &m_video, &m_status}) {
        for (auto it = queue->begin(); it != queue->end(); ++it) {
            if (it->command.seqnum == command.unlinkSeqnum) {
                queue->erase(it);
                sendLocked(state, usbip::retUnlink(command.seqnum, -ECONNRESET));
                return true;
            }
        }
    }
    if (command.unlinkSeqnum > m_lastSubmitted) {
        // Its URB is still on the way.
        if (m_earlyUnlinks.size() >= kMaxEarlyUnlinks)
            return false;
        m_earlyUnlinks[command.unlinkSeqnum] = command.seqnum;
        return true;
    }
    sendLocked(state, usbip::retUnlink(command.seqnum, 0));  // already answered
    return true;
}

// An URB whose unlink came first is dropped unanswered; the unlink is answered instead.
bool SimUsbIpSession::takeEarlyUnlinkLocked(std::unique_lock<std::mutex>& state, uint32_t seqnum)
{
    const auto it = m_earlyUnlinks.find(seqnum);
    if (it == m_earlyUnlinks.end())
        return false;
    const uint32_t unlinkSeqnum = it->second;
    m_earlyUnlinks.erase(it);
    sendLocked(state, usbip::retUnlink(unlinkSeqnum, -ECONNRESET));
    return true;
}

QByteArray SimUsbIpSession::controlReply(const Urb& urb)
{
    const SimUsbDevice::ControlResult& r = urb.result;
    if (r.status != 0 || urb.command.direction == usbip::kDirIn)
        return usbip::retSubmit(urb.command.seqnum, r.status, r.data, nullptr);
    // An OUT transfer reports how much was taken, and carries no data back.
    QByteArray reply = usbip::retSubmit(urb.command.seqnum, 0, {}, nullptr);
    const uint32_t taken = static_cast<uint32_t>(r.outLength);
    for (int i = 0; i < 4; ++i)
        reply[24 + i] = static_cast<char>(taken >> (24 - 8 * i));
    return reply;
}

// The send lock is taken before the state lock is let go (the order of answers is the order of
// decisions) and let go before the state lock is taken again: no thread ever waits for the state
// lock while it holds the send lock.
void SimUsbIpSession::sendLocked(std::unique_lock<std::mutex>& state, const QByteArray& message)
{
    std::unique_lock<std::mutex> sending(m_sendMutex);
    state.unlock();
    usbip::sendAll(m_fd,
                   message);  // a failure means the connection is gone: the reader sees it end
    sending.unlock();
    state.lock();
}

void SimUsbIpSession::workLoop()
{
    std::unique_lock<std::mutex> state(m_mutex);
    while (!m_stopping) {
        const Clock::time_point wakeAt = serviceLocked(state, Clock::now());
        if (m_stopping)
            break;
        m_wake.wait_until(state, wakeAt);
    }
}

// Everything that is due now; returns when to look again.
SimUsbIpSession::Clock::time_point SimUsbIpSession::serviceLocked(
    std::unique_lock<std::mutex>& state, Clock::time_point now)
{
    Clock::time_point wakeAt = now + kPollPeriod;
    if (now >= m_nextPoll) {
        m_nextPoll = now + kPollPeriod;
        if (m_device.isGone()) {
            state.unlock();
            end("the camera left the bus");
            state.lock();
            return wakeAt;
        }
        if (!m_status.empty()) {
            if (const auto event = m_device.takeStatusEvent()) {
                const Urb urb = std::move(m_status.front());
                m_status.pop_front();
                sendLocked(state,
                           usbip::retSubmit(
                               urb.command.seqnum, 0,
                               event->left(static_cast<int>(urb.command.transferLength)), nullptr));
            }
        }
    }
    for (auto it = m_controls.begin(); it != m_controls.end();) {
        if (it->result.lost) {
            ++it;
            continue;
        }
        if (it->due > now) {
            wakeAt = std::min(wakeAt, it->due);
            ++it;
            continue;
        }
        const Urb urb = std::move(*it);
        it = m_controls.erase(it);
        sendLocked(state, controlReply(urb));
        it = m_controls.begin();  // the queue may have changed while sending
    }
    while (!m_stopping && completeVideoLocked(state, Clock::now(), wakeAt)) {
    }
    return wakeAt;
}

// Completes the oldest video transfer when the stream has data for it.
bool SimUsbIpSession::completeVideoLocked(std::unique_lock<std::mutex>& state,
                                          Clock::time_point now, Clock::time_point& wakeAt)
{
    if (m_video.empty() || !m_device.streaming().isStreaming())
        return false;
    Urb& urb = m_video.front();
    const int maxPacket = std::min(
        m_device.descriptors().maxPacketOf(m_device.streaming().alternate()),
        m_device.streaming().committedPayloadSize());
    QList<SimUvcStreaming::Packet> packets;
    for (const usbip::IsoPacket& iso : urb.iso)
        packets.append({std::min(static_cast<int>(iso.length), maxPacket), {}});
    QByteArray bulk;
    Clock::time_point due = wakeAt;
    const bool iso = !urb.iso.isEmpty();
    SimCamera& camera = m_device.camera();
    if (!m_device.streaming().fill(
            bulk, static_cast<int>(urb.command.transferLength), iso ? &packets : nullptr, now, due,
            [this] { return m_device.nextFrame(); }, camera.faults().streamClock,
            [&camera, iso](bool last) { return camera.takePayloadFaults(iso, last); })) {
        wakeAt = std::min(wakeAt, due);
        return false;
    }
    Urb done = std::move(urb);
    m_video.pop_front();
    if (!iso) {
        sendLocked(state, usbip::retSubmit(done.command.seqnum, 0, bulk, nullptr));
        return true;
    }
    QByteArray data;
    for (int i = 0; i < packets.size(); ++i) {
        done.iso[i].actualLength = static_cast<uint32_t>(packets.at(i).data.size());
        done.iso[i].status = packets.at(i).error ? -EPROTO : 0;
        data += packets.at(i).data;
    }
    sendLocked(state, usbip::retSubmit(done.command.seqnum, 0, data, &done.iso));
    return true;
}

}  // namespace vexa::pc::sim
