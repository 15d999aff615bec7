#pragma once

#include "sim/usbip/SimUsbDevice.h"
#include "sim/usbip/UsbIpWire.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace vexa::pc::sim {

class SimVideoControl;

// One imported camera: the URB traffic of a USB/IP connection after OP_REP_IMPORT. A reader
// thread takes CMD_SUBMIT and CMD_UNLINK from the client and answers control transfers; a worker
// thread completes what waits for time or for the camera: late control answers, video transfers
// at the stream's pace, status packets. A URB the camera never answers stays pending until the
// client unlinks it. The connection ends (an unplug, to the client) when the camera leaves the
// bus or restarts, and on anything the client sends that breaks the protocol.
// The kernel's client numbers an URB when it queues it and may send the unlink of an URB it gave
// up at once before the URB itself: such an unlink waits for its URB, which is then dropped
// unanswered and the unlink answered -ECONNRESET, as a host controller drops an URB it never
// started.
class SimUsbIpSession
{
public:
    // Bounds on what a client may ask: the largest transfer and ISO packet count this camera's
    // host driver ever uses, with room to spare.
    static constexpr uint32_t kMaxTransferLength = 1 << 20;
    static constexpr uint32_t kMaxIsoPackets = 1024;
    // Unlinks that may wait for their URB at once; a client that sends more breaks the protocol.
    static constexpr int kMaxEarlyUnlinks = 64;

    // Takes ownership of the connected socket `fd`.
    SimUsbIpSession(int fd, uint32_t devid, std::shared_ptr<SimVideoControl> control,
                    double framesPerSecond);
    ~SimUsbIpSession();

    SimUsbIpSession(const SimUsbIpSession&) = delete;
    SimUsbIpSession& operator=(const SimUsbIpSession&) = delete;

    void start();
    // Ends the connection and joins both threads; nothing is sent after this returns.
    void stop();
    // True once the connection has ended, for whatever reason.
    bool isFinished() const { return m_finished.load(); }
    uint32_t locationId() const { return m_locationId; }

private:
    using Clock = std::chrono::steady_clock;

    struct Urb
    {
        usbip::UrbCommand command;
        QByteArray outData;
        QList<usbip::IsoPacket> iso;
        SimUsbDevice::ControlResult result;  // a control transfer's answer, sent at `due`
        Clock::time_point due{};
    };

    void readLoop();
    void workLoop();
    bool submit(Urb urb);
    bool unlink(const usbip::UrbCommand& command);
    bool takeEarlyUnlinkLocked(std::unique_lock<std::mutex>& state, uint32_t seqnum);
    bool readUrb(const usbip::UrbCommand& command, Urb& urb);
    bool readExactly(void* buffer, size_t size);
    void end(const char* why);
    bool seqnumPending(uint32_t seqnum) const;

    // Sends under the send lock, taken while the state lock is still held so that answers go
    // out in the order they were decided.
    void sendLocked(std::unique_lock<std::mutex>& state, const QByteArray& message);
    static QByteArray controlReply(const Urb& urb);
    Clock::time_point serviceLocked(std::unique_lock<std::mutex>& state, Clock::time_point now);
    bool completeVideoLocked(std::unique_lock<std::mutex>& state, Clock::time_point now,
                             Clock::time_point& wakeAt);

    const int m_fd;
    const uint32_t m_devid;
    const uint32_t m_locationId;
    mutable std::mutex m_mutex;
    std::mutex m_sendMutex;
    std::condition_variable m_wake;
    SimUsbDevice m_device;
    std::deque<Urb> m_controls;  // answered late, or never
    std::deque<Urb> m_video;
    std::deque<Urb> m_status;
    // The highest URB number the client has sent, and unlinks of URBs numbered above it (the
    // URB's number -> the unlink's).
    uint32_t m_lastSubmitted = 0;
    std::map<uint32_t, uint32_t> m_earlyUnlinks;
    Clock::time_point m_nextPoll{};
    bool m_stopping = false;
    std::atomic<bool> m_finished{false};
    std::thread m_reader;
    std::thread m_worker;
};

}  // namespace vexa::pc::sim
