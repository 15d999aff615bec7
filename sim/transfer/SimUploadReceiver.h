#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace vexa::pc::sim {

// Collects the packets of one file upload: packet n carries the file bytes from
// (n - 1) x packet size. Packets may come in any order and more than once; the camera reports
// how many leading packets it holds, so a sender resends just the first one missing. Not
// thread-safe: the owning camera serialises access.
class SimUploadReceiver
{
public:
    // Starts a new file of `length` bytes; the previous one is dropped.
    void begin(uint32_t length, int packetSize);
    void reset() { *this = SimUploadReceiver(); }

    bool isActive() const { return m_active; }
    // Keeps packet `seq` when it fits the file: its length must be the packet size, or what
    // is left for the last packet. False when it was refused.
    bool accept(uint32_t seq, const uint8_t* data, int length);

    uint32_t length() const { return m_length; }
    // Number of packets held without a gap from packet 1.
    uint32_t doneSeq() const { return m_doneSeq; }
    bool isComplete() const
    {
        return m_active && static_cast<uint64_t>(m_doneSeq) * m_packetSize >= m_length;
    }
    const QByteArray& data() const { return m_data; }

private:
    uint32_t packetCount() const;

    bool m_active = false;
    uint32_t m_length = 0;
    int m_packetSize = 1;
    uint32_t m_doneSeq = 0;
    QByteArray m_data;
    std::vector<bool> m_have;
};

}  // namespace vexa::pc::sim
