#pragma once

#include "sim/faults/SimFaults.h"
#include "sim/usbip/SimUsbDescriptors.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <functional>

namespace vexa::pc::sim {

// The video-streaming interface of a camera on a USB host: the probe and commit controls
// (UVC 1.5, 4.3.1.1) and the payloads that carry the camera's frames (UVC 1.5, 2.4.3.3): each
// payload starts with a header (two bytes, or twelve with PTS and SCR) whose frame-id bit
// toggles from one frame to the next and whose end-of-frame bit marks a frame's last payload;
// the camera's stream faults break those rules on purpose. Frames come from a source once each
// frame period has begun, never faster. Not thread-safe: the session serialises access.
class SimUvcStreaming
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kHeaderSize = 2;
    // With a presentation time and the source clock: 2 + 4 (PTS) + 6 (SCR).
    static constexpr int kClockHeaderSize = 12;
    // What the stream faults do to the payload about to be made (its frame's last or not).
    using TakeFaults = std::function<SimPayloadFaults(bool lastOfFrame)>;
    static constexpr int kProbeSize = 48;  // UVC 1.5; 1.0 and 1.1 hosts ask for 26 or 34 bytes
    static constexpr int kBulkPayloadSize = SimUsbDescriptors::kBulkPayloadSize;

    explicit SimUvcStreaming(const SimUsbDescriptors& descriptors, double framesPerSecond);

    // A class request on the streaming interface: bytes transferred, or -1 to stall.
    int request(uint8_t bRequest, uint8_t selector, uint8_t* data, int length);

    // The host chose alternate setting `alternate` (isochronous: 0 stops the stream).
    void setAlternate(int alternate);
    int alternate() const { return m_alternate; }
    // The host cleared the halt of the video endpoint: a bulk stream stops.
    void clearHalt();

    // True while the host has committed a format and opened the way for the video.
    bool isStreaming() const;
    // The format (platform::Capture's number) of the committed stream.
    int committedCaptureFormat() const;
    // dwMaxPayloadTransferSize of the committed stream: no payload is larger.
    int committedPayloadSize() const;

    // Fills one transfer of the video endpoint: `packets` empty for bulk, else one entry per
    // isochronous packet with its room. Returns false when nothing is due yet: `wakeAt` then
    // says when to try again. `nextFrame` gives the next frame of the camera (empty when it
    // has none now).
    // `clock`: headers carry PTS and SCR; `takeFaults` strikes the stream faults payload by
    // payload (an errored packet carries nothing, its data lost).
    struct Packet
    {
        int room = 0;
        QByteArray data;
        bool error = false;
    };
    template <typename NextFrame>
    bool fill(QByteArray& bulk, int bulkRoom, QList<Packet>* packets, Clock::time_point now,
              Clock::time_point& wakeAt, NextFrame&& nextFrame, bool clock,
              const TakeFaults& takeFaults);

private:
    static uint32_t offeredInterval(uint32_t wanted);
    QByteArray probeValue(int format, uint32_t interval) const;
    QByteArray rangeValue(uint8_t bRequest) const;
    bool frameDue(Clock::time_point now, Clock::time_point& wakeAt);
    QByteArray nextPayload(int room, bool clock, const TakeFaults& takeFaults,
                           bool* errored = nullptr);
    static uint32_t clockTicks(Clock::time_point at);

    const SimUsbDescriptors m_descriptors;
    const Clock::duration m_period;
    QByteArray m_probe;
    QByteArray m_commit;
    int m_alternate = 0;
    QByteArray m_frame;
    int m_frameOffset = 0;
    bool m_frameOpen = false;
    uint8_t m_frameId = 0;
    Clock::time_point m_frameStart{};  // when the open frame was taken: its PTS
    Clock::time_point m_nextDue{};
};

template <typename NextFrame>
bool SimUvcStreaming::fill(QByteArray& bulk, int bulkRoom, QList<Packet>* packets,
                           Clock::time_point now, Clock::time_point& wakeAt, NextFrame&& nextFrame,
                           bool clock, const TakeFaults& takeFaults)
{
    if (!m_frameOpen) {
        if (!frameDue(now, wakeAt))
            return false;
        m_frame = nextFrame();
        if (m_frame.isEmpty()) {
            wakeAt = m_nextDue;
            return false;
        }
        m_frameOffset = 0;
        m_frameOpen = true;
        m_frameStart = now;
    }
    if (packets == nullptr) {
        bulk = nextPayload(std::min(bulkRoom, kBulkPayloadSize), clock, takeFaults);
        return true;
    }
    for (Packet& packet : *packets) {
        packet.data = m_frameOpen ? nextPayload(packet.room, clock, takeFaults, &packet.error)
                                  : QByteArray();
    }
    return true;
}

}  // namespace vexa::pc::sim
