#include "sim/transfer/SimUploadReceiver.h"

#include <algorithm>
#include <cstring>

namespace vexa::pc::sim {

void SimUploadReceiver::begin(uint32_t length, int packetSize)
{
    reset();
    m_active = true;
    m_length = length;
    m_packetSize = packetSize > 0 ? packetSize : 1;
    m_data = QByteArray(static_cast<int>(length), '\0');
    m_have.assign(packetCount(), false);
}

uint32_t SimUploadReceiver::packetCount() const
{
    return static_cast<uint32_t>((uint64_t{m_length} + static_cast<uint32_t>(m_packetSize) - 1)
                                 / static_cast<uint32_t>(m_packetSize));
}

bool SimUploadReceiver::accept(uint32_t seq, const uint8_t* data, int length)
{
    if (!m_active || seq == 0 || seq > packetCount())
        return false;
    const uint64_t offset = uint64_t{seq - 1} * static_cast<uint32_t>(m_packetSize);
    const uint64_t expected = std::min<uint64_t>(static_cast<uint32_t>(m_packetSize),
                                                 m_length - offset);
    if (length < 0 || static_cast<uint64_t>(length) != expected)
        return false;
    std::memcpy(m_data.data() + offset, data, static_cast<size_t>(length));
    m_have[seq - 1] = true;
    while (m_doneSeq < m_have.size() && m_have[m_doneSeq])
        ++m_doneSeq;
    return true;
}

}  // namespace vexa::pc::sim
