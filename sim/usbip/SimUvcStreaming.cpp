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
constexpr uint8_t kGetRes = 0x84;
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
    m_probe = rangeValue(kGetDef);
    m_commit = m_probe;
}

// The offered interval nearest to `wanted` (the default for 0).
uint32_t SimUvcStreaming::offeredInterval(uint32_t wanted)
{
    if (wanted == 0)
        return SimUsbDescriptors::kDefaultFrameInterval;
    uint32_t best = SimUsbDescriptors::kFrameIntervals[0];
    for (const uint32_t interval : SimUsbDescriptors::kFrameIntervals) {
        if (std::abs(int64_t{interval} - wanted) < std::abs(int64_t{best} - wanted))
            best = interval;
    }
    return best;
}

// The probe's value for format `format` (from 1; 0 when the camera offers none) at `interval`:
// the camera fills in the sizes and the payload that stream needs.
QByteArray SimUvcStreaming::probeValue(int format, uint32_t interval) const
{
    std::array<uint8_t, kProbeSize> bytes{};
    uint8_t* p = bytes.data();
    const int capture = format > 0 ? m_descriptors.formats.at(format - 1).captureFormat : 0;
    p[2] = static_cast<uint8_t>(format);
    p[3] = format > 0 ? 1 : 0;
    simPutLe32(p + 4, interval);
    simPutLe32(p + 18, static_cast<uint32_t>(SimUsbDescriptors::maxVideoFrameSize(capture)));
    simPutLe32(p + 22, static_cast<uint32_t>(m_descriptors.payloadSizeOf(capture, interval)));
    simPutLe32(p + 26, kClockFrequency);
    p[30] = 0x03;  // frame id and end of frame in the headers
    p[31] = p[32] = p[33] = 1;
    return QByteArray(reinterpret_cast<const char*>(p), kProbeSize);
}

// GET_MIN, GET_MAX, GET_DEF or GET_RES of the probe and commit controls: the lowest and the
// highest format and frame with the shortest and the longest interval, the default stream, and
// steps of one.
QByteArray SimUvcStreaming::rangeValue(uint8_t bRequest) const
{
    const int formats = static_cast<int>(m_descriptors.formats.size());
    const auto [first, last] = std::minmax_element(std::begin(SimUsbDescriptors::kFrameIntervals),
                                                   std::end(SimUsbDescriptors::kFrameIntervals));
    switch (bRequest) {
    case kGetMin:
        return probeValue(std::min(formats, 1), *first);
    case kGetMax:
        return probeValue(formats, *last);
    case kGetRes: {
        QByteArray steps(kProbeSize, '\0');
        steps[2] = steps[3] = 1;
        steps[4] = 1;
        return steps;
    }
    default:
        return probeValue(std::min(formats, 1), SimUsbDescriptors::kDefaultFrameInterval);
    }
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
    case kSetCur: {
        // A camera refuses a format or frame it does not have (each format here has one frame).
        if (data[2] < 1 || data[2] > m_descriptors.formats.size() || data[3] != 1)
            return -1;
        const QByteArray value = probeValue(data[2], offeredInterval(simGetLe32(data + 4)));
        if (selector == kProbeControl) {
            m_probe = value;
        } else {
            m_commit = value;
            m_frameOpen = false;
            m_nextDue = Clock::time_point{};
        }
        return length;
    }
    case kGetCur:
        std::memcpy(data, (selector == kProbeControl ? m_probe : m_commit).constData(),
                    static_cast<size_t>(length));
        return length;
    case kGetMin:
    case kGetMax:
    case kGetRes:
    case kGetDef:
        std::memcpy(data, rangeValue(bRequest).constData(), static_cast<size_t>(length));
        return length;
    default:
        return -1;
    }
}

int SimUvcStreaming::committedPayloadSize() const
{
    return static_cast<int>(simGetLe32(simBytes(m_commit) + 22));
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
    // The pace given at start is the default interval's; a longer interval slows it alike.
    const Clock::duration period = m_period * simGetLe32(simBytes(m_commit) + 4)
                                   / SimUsbDescriptors::kDefaultFrameInterval;
    if (m_nextDue == Clock::time_point{} || now - m_nextDue > 4 * period)
        m_nextDue = now;
    if (now < m_nextDue) {
        wakeAt = m_nextDue;
        return false;
    }
    m_nextDue += period;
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
