#pragma once

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <cstdint>

class QIODevice;

namespace vexa::pc {

struct UpgradeFileDownloadState;

// The packets of one download from the camera's upgrade program, as they arrive in the frames
// of its video stream: one slot per packet (header with the CRC field zeroed, then the
// payload), held in memory until the camera confirms the end.
//
// take() runs on the GUI thread (the job's frame slot); the job's worker starts the download,
// advances over the packets received without a gap and writes the file. The counters and the
// state byte are atomic; every access to the slots is under one lock. The slots are sized by
// start() before the stream runs and keep their size until the next start().
class VideoPacketReceiver
{
public:
    // The accepted download state: packets are taken only while it is Receiving.
    enum State : uint8_t { Idle = 0, Receiving = 1, Confirmed = 2, WriteFailed = 3 };

    // A download larger than this is refused before any memory is taken for it.
    static constexpr uint32_t kMaxFileLen = 256u << 20;

    // Prepares the slots for the download the camera described; false (nothing changed) when
    // the packet length is 0 or the file is larger than kMaxFileLen.
    bool start(const UpgradeFileDownloadState& state);

    // One video frame; a frame that is not the next part of the download is logged and
    // dropped.
    void take(const QByteArray& frame);

    // Moves doneSeq over the packets held without a gap; returns it.
    uint32_t advance();

    uint8_t state() const { return m_state.load(); }
    void setState(uint8_t state) { m_state.store(state); }
    uint32_t packCount() const { return m_packCount.load(); }
    uint32_t recvSeq() const { return m_recvSeq.load(); }
    void setRecvSeq(uint32_t seq) { m_recvSeq.store(seq); }
    uint32_t doneSeq() const { return m_doneSeq.load(); }
    uint32_t fileLen() const;

    // Writes the payloads in order. False with `error` set on a short write, or when they do
    // not add up to the announced file length.
    bool writeTo(QIODevice& device, QString* error) const;

private:
    bool accepts(const QByteArray& frame, uint32_t number, uint32_t length) const;
    uint32_t slotNumber(uint32_t index) const;
    uint32_t slotLength(uint32_t index) const;

    std::atomic<uint8_t> m_state{Idle};
    std::atomic<uint32_t> m_packCount{0};
    std::atomic<uint32_t> m_recvSeq{0};
    std::atomic<uint32_t> m_doneSeq{0};

    mutable QMutex m_mutex;  // guards the slots and the two lengths
    QByteArray m_slots;
    uint32_t m_fileLen = 0;
    uint32_t m_packLen = 0;
};

}  // namespace vexa::pc
