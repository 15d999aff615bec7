#include "sim/usbip/SimUvcStreaming.h"

#include "sim/SimBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vexa::pc::sim {

namespace {

// UVC 1.5, A.8 and A.9.8.
constexpr uint8_t kSetCur = 0x01;
constexpr uint8_t kGetCur = 0x81;
constexpr uint8_t kGetMin = 0x82;
constexpr uint8_t kGetMax = 0x83;
constexpr uint8_t kGetLen = 0x85;
constexpr uint8_t kGetInfo = 0x86;
constexpr uint8_t kGetDef = 0x87;
constexpr uint8_t kProbeControl = 0x01;
constexpr uint8_t kCommitControl = 0x02;
constexpr uint8_t kFrameId = 0x01;
constexpr uint8_t kEndOfFrame = 0x02;
constexpr uint8_t kPresentationTime = 0x04;
constexpr uint8_t kSourceClock = 0x08;
constexpr uint8_t kEndOfHeader = 0x80;
constexpr uint32_t kClockFrequency = 48000000;

}  // namespace

SimUvcStreaming::SimUvcStreaming(const SimUsbDescriptors& descriptors, double framesPerSecond)
    : m_descriptors(descriptors)
    , m_period(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / framesPerSecond)))
{
    m_probe = probeValue(nullptr, 0);
    m_commit = m_probe;
}

// The camera takes the host's format and frame when it has them and answers with its own
// interval, sizes and payload size.
QByteArray SimUvcStreaming::probeValue(const uint8_t* proposed, int length) const
{
    std::array<uint8_t, kProbeSize> bytes{};
    uint8_t* p = bytes.data();
    const int format = proposed != nullptr && length >= 3 ? proposed[2] : 1;
    const bool any = !m_descriptors.formats.isEmpty();
    const int capture = any ? m_descriptors.formats.at(format - 1).captureFormat : 0;
    p[2] = any ? static_cast<uint8_t>(format) : 0;
    p[3] = any ? 1 : 0;
    simPutLe32(p + 4, SimUsbDescriptors::kFrameInterval);
    simPutLe32(p + 18,
               static_cast<uint32_t>(SimUsbDescriptors::kMaxVideoFrameSize[capture == 1 ? 1 : 0]));
    const uint32_t payload = m_descriptors.isochronous
                                 ? static_cast<uint32_t>(m_descriptors.maxPacketOf(
                                     SimUsbDescriptors::kIsoAlternateSettings))
                                 : static_cast<uint32_t>(kBulkPayloadSize);
    simPutLe32(p + 22, payload);
    simPutLe32(p + 26, kClockFrequency);
    p[30] = 0x03;  // frame id and end of frame in the headers
    p[31] = p[32] = p[33] = 1;
    return QByteArray(reinterpret_cast<const char*>(p), kProbeSize);
}

int SimUvcStreaming::request(uint8_t bRequest, uint8_t selector, uint8_t* data, int length)
{
    if (selector != kProbeControl && selector != kCommitControl)
        return -1;
    switch (bRequest) {
    case kGetInfo:
        if (length != 1)
            return -1;
        data[0] = 0x03;
        return 1;
    case kGetLen:
        if (length != 2)
            return -1;
        simPutLe16(data, kProbeSize);
        return 2;
    default:
        break;
    }
    if (length < 26 || length > kProbeSize)
        return -1;
    switch (bRequest) {
    case kSetCur:
        // A camera refuses a format or frame it does not have (each format here has one frame).
        if (data[2] < 1 || data[2] > m_descriptors.formats.size() || data[3] != 1)
            return -1;
        if (selector == kProbeControl) {
            m_probe = probeValue(data, length);
        } else {
            m_commit = probeValue(data, length);
            m_frameOpen = false;
            m_nextDue = Clock::time_point{};
        }
        return length;
    case kGetCur:
        std::memcpy(data, (selector == kProbeControl ? m_probe : m_commit).constData(),
                    static_cast<size_t>(length));
        return length;
    case kGetMin:
    case kGetMax:
    case kGetDef: {
        const QByteArray value = probeValue(nullptr, 0);
        std::memcpy(data, value.constData(), static_cast<size_t>(length));
        return length;
    }
    default:
        return -1;
    }
}

void SimUvcStreaming::setAlternate(int alternate)
{
    m_alternate = alternate;
    m_frameOpen = false;
    m_nextDue = Clock::time_point{};
}

void SimUvcStreaming::clearHalt()
{
    m_frameOpen = false;
    m_nextDue = Clock::time_point{};
}

bool SimUvcStreaming::isStreaming() const
{
    if (m_descriptors.formats.isEmpty())
        return false;
    return m_descriptors.isochronous ? m_alternate > 0 : true;
}

int SimUvcStreaming::committedCaptureFormat() const
{
    const int format = static_cast<uint8_t>(m_commit.at(2));
    if (format < 1 || format > m_descriptors.formats.size())
        return 0;
    return m_descriptors.formats.at(format - 1).captureFormat;
}

// Frames are due at whole periods from the stream's first frame; a stream that fell behind
// starts again from now instead of sending a burst.
bool SimUvcStreaming::frameDue(Clock::time_point now, Clock::time_point& wakeAt)
{
    if (m_nextDue == Clock::time_point{} || now - m_nextDue > 4 * m_period)
        m_nextDue = now;
    if (now < m_nextDue) {
        wakeAt = m_nextDue;
        return false;
    }
    m_nextDue += m_period;
    return true;
}

// The stream's 48 MHz clock (dwClockFrequency) at `at`.
uint32_t SimUvcStreaming::clockTicks(Clock::time_point at)
{
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
    return static_cast<uint32_t>(since.count() / 1000 * (kClockFrequency / 1000000));
}

QByteArray SimUvcStreaming::nextPayload(int room, bool clock, const TakeFaults& takeFaults,
                                        bool* errored)
{
    const int header = clock ? kClockHeaderSize : kHeaderSize;
    if (!m_frameOpen || room <= header)
        return {};
    const int take = std::min(room - header, static_cast<int>(m_frame.size()) - m_frameOffset);
    const bool last = m_frameOffset + take >= m_frame.size();
    const SimPayloadFaults faults = takeFaults(last);
    QByteArray payload;
    payload.reserve(header + take);
    payload.append(static_cast<char>(header));
    payload.append(static_cast<char>(kEndOfHeader | m_frameId
                                     | (last && !faults.noEnd ? kEndOfFrame : 0)
                                     | (clock ? kPresentationTime | kSourceClock : 0)));
    if (clock) {
        // PTS: when the frame was taken; SCR: the clock now and a 1 kHz frame counter of 11
        // bits, as a full-speed start-of-frame count would run.
        const Clock::time_point now = Clock::now();
        simAppendLe(payload, clockTicks(m_frameStart), 4);
        simAppendLe(payload, clockTicks(now), 4);
        simAppendLe(payload, (clockTicks(now) / (kClockFrequency / 1000)) & 0x7FF, 2);
    }
    payload.append(m_frame.constData() + m_frameOffset, faults.shortened ? take / 2 : take);
    m_frameOffset += take;
    if (last || faults.cut) {
        m_frameOpen = false;
        m_frameId ^= kFrameId;
        m_frame.clear();
    }
    if (errored != nullptr && faults.error) {
        *errored = true;
        return {};
    }
    return payload;
}

}  // namespace vexa::pc::sim
