#include "sim/transfer/SimMainUpload.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCameraState.h"
#include "sim/faults/SimFaults.h"
#include "sim/responder/SimChecksums.h"

#include <cstring>

namespace vexa::pc::sim {

namespace {

constexpr int kRecordSize = 60;
constexpr uint8_t kFileRecord = 0;
constexpr uint8_t kDataPacket = 4;
constexpr int kNameOffset = 7;
constexpr int kNameField = 51;
constexpr int kDataOffset = 9;

}  // namespace

int SimMainUpload::set(const uint8_t* record, SimCameraState& state, SimFaults& faults)
{
    if (record[0] == kFileRecord)
        return begin(record, state);
    if (record[0] != kDataPacket || !isOpen())
        return -1;
    receive(record, state, faults);
    return kRecordSize;
}

int SimMainUpload::begin(const uint8_t* record, SimCameraState& state)
{
    const uint32_t length = simGetLe32(record + 1);
    bool terminated = false;
    const QByteArray name = simTerminatedText(record + kNameOffset, kNameField, &terminated);
    if (simGetLe16(record + 5) != kPacketSize || !terminated || name.isEmpty()
        || length > SimFileStore::kMaxFileSize)
        return -1;
    m_receiver.begin(length, kPacketSize);
    m_name = QString::fromUtf8(name);
    m_stored = false;
    if (m_receiver.isComplete())  // an empty file is complete at once
        m_stored = state.files().put(m_name, QByteArray());
    return kRecordSize;
}

void SimMainUpload::receive(const uint8_t* record, SimCameraState& state, SimFaults& faults)
{
    const uint32_t seq = simGetLe32(record + 1);
    const int length = simGetLe16(record + 7);
    if (length > kPacketSize || faults.transferStuck || faults.packetCrc.take(seq))
        return;
    // The checksum covers bytes 1 .. 8 + n, its own field (bytes 5-6) as zero.
    if (SimChecksums::crc16UsbFieldZeroed(record + 1, static_cast<size_t>(8 + length), 4)
        != simGetLe16(record + 5))
        return;
    m_receiver.accept(seq, record + kDataOffset, length);
    if (m_receiver.isComplete() && !m_stored)
        m_stored = state.files().put(m_name, m_receiver.data());
}

void SimMainUpload::get(uint8_t* record) const
{
    std::memset(record, 0, kRecordSize);
    record[0] = m_stored ? 2 : 1;
    simPutLe32(record + 1, m_receiver.doneSeq());
    simPutLe32(record + 5, m_receiver.length());
}

}  // namespace vexa::pc::sim
