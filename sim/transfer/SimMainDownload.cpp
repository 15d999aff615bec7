#include "sim/transfer/SimMainDownload.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCameraState.h"
#include "sim/faults/SimFaults.h"
#include "sim/responder/SimChecksums.h"

#include <algorithm>
#include <cstring>

namespace vexa::pc::sim {

namespace {

constexpr int kRecordSize = 60;
constexpr uint8_t kRequest = 0;
constexpr uint8_t kInformation = 1;
constexpr uint8_t kDataPacket = 2;
constexpr uint8_t kResend = 3;
constexpr int kRequestName = 7;
constexpr int kInformationName = 16;
constexpr int kDataOffset = 9;

}  // namespace

void SimMainDownload::close()
{
    *this = SimMainDownload();
}

int SimMainDownload::set(const uint8_t* record, const SimCameraState& state, SimFaults& faults)
{
    if (record[0] == kRequest)
        return request(record, state);
    if (record[0] != kResend || !m_open)
        return -1;
    const uint32_t seq = simGetLe32(record + 1);
    if (!faults.transferStuck && seq >= 1 && seq <= packetCount())
        m_next = seq;
    return kRecordSize;
}

int SimMainDownload::request(const uint8_t* record, const SimCameraState& state)
{
    bool terminated = false;
    const QByteArray name = simTerminatedText(record + kRequestName, kRecordSize - kRequestName,
                                              &terminated);
    if (!terminated)
        return -1;
    close();
    m_open = true;
    m_request = QByteArray(reinterpret_cast<const char*>(record), kRecordSize);
    m_name = name;
    m_image = state.files().get(QString::fromUtf8(name));
    return kRecordSize;
}

uint32_t SimMainDownload::packetCount() const
{
    return m_image ? static_cast<uint32_t>((m_image->size() + kPacketSize - 1) / kPacketSize) : 0;
}

void SimMainDownload::get(uint8_t* record, SimFaults& faults)
{
    std::memset(record, 0, kRecordSize);
    if (!m_informed) {
        information(record);
        m_informed = true;
        return;
    }
    packet(record, faults);
}

void SimMainDownload::information(uint8_t* record) const
{
    const uint8_t* request = simBytes(m_request);
    record[0] = kInformation;
    record[1] = m_image ? 1 : 0;
    std::memcpy(record + 2, request + 1, 4);   // width, height
    std::memcpy(record + 10, request + 5, 2);  // quality
    if (m_image) {
        simPutLe32(record + 6, static_cast<uint32_t>(m_image->size()));
        simPutLe32(record + 12,
                   SimChecksums::crc32(simBytes(*m_image), static_cast<size_t>(m_image->size())));
    }
    const int nameLength = std::min<int>(m_name.size(), kRecordSize - kInformationName - 1);
    std::memcpy(record + kInformationName, m_name.constData(), static_cast<size_t>(nameLength));
}

// After the last packet every read answers zeros.
void SimMainDownload::packet(uint8_t* record, SimFaults& faults)
{
    uint32_t seq = m_next;
    if (seq > packetCount())
        return;
    if (faults.packetSeq.take(seq) && seq < packetCount())
        ++seq;  // the camera skips one packet
    if (!faults.transferStuck)
        m_next = seq + 1;
    const int offset = static_cast<int>((seq - 1) * kPacketSize);
    const int length = std::min(kPacketSize, m_image->size() - offset);
    record[0] = kDataPacket;
    simPutLe32(record + 1, seq);
    simPutLe16(record + 7, static_cast<uint16_t>(length));
    std::memcpy(record + kDataOffset, m_image->constData() + offset, static_cast<size_t>(length));
    uint16_t crc = SimChecksums::crc16Usb(record, static_cast<size_t>(kDataOffset + length));
    if (faults.packetCrc.take(seq))
        crc ^= 0x0001;
    simPutLe16(record + 5, crc);
}

}  // namespace vexa::pc::sim
