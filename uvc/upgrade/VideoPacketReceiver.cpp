#include "uvc/upgrade/VideoPacketReceiver.h"

#include "uvc/commands/WireValues.h"
#include "uvc/transfer/UpgradeRecords.h"
#include "uvc/upgrade/UpgraderRecords.h"

#include <QDebug>
#include <QIODevice>
#include <QMutexLocker>

#include <cstring>

namespace vexa::pc {

namespace {

constexpr int kHeader = UpgraderRecords::kVideoPacketHeader;
constexpr int kCrcAt = 4;

}  // namespace

bool VideoPacketReceiver::start(const UpgradeFileDownloadState& state)
{
    if (state.pack_len == 0 || state.file_len > kMaxFileLen)
        return false;
    const uint32_t count = uint32_t((qint64(state.file_len) + state.pack_len - 1) / state.pack_len);
    // Tiny packets would multiply the header overhead of the slots.
    if (qint64(count) * (qint64(state.pack_len) + kHeader) > 2 * qint64(kMaxFileLen))
        return false;
    QMutexLocker locker(&m_mutex);
    m_state.store(Idle);
    m_fileLen = state.file_len;
    m_packLen = state.pack_len;
    m_slots = QByteArray(int(qint64(count) * (m_packLen + kHeader)), '\0');
    m_packCount.store(count);
    m_recvSeq.store(0);
    m_doneSeq.store(0);
    m_state.store(state.state);
    return true;
}

uint32_t VideoPacketReceiver::fileLen() const
{
    QMutexLocker locker(&m_mutex);
    return m_fileLen;
}

void VideoPacketReceiver::take(const QByteArray& frame)
{
    if (frame.size() <= kHeader) {
        qWarning() << "Received size is less than" << kHeader << ":" << frame.size();
        return;
    }
    const uint8_t state = m_state.load();
    if (state != Receiving) {
        qWarning() << state << " not trans state";
        return;
    }
    const UpgraderRecords::VideoPacket packet = UpgraderRecords::videoPacket(frame);
    QMutexLocker locker(&m_mutex);
    if (!accepts(frame, packet.number, packet.length))
        return;
    const qint64 slotSize = qint64(m_packLen) + kHeader;
    char* slot = m_slots.data() + qint64(packet.number - 1) * slotSize;
    std::memcpy(slot, frame.constData(), size_t(frame.size()));
    std::memset(slot + kCrcAt, 0, 4);
    locker.unlock();
    // The worker may raise recvSeq as well (to ask for a resume); it never goes down.
    uint32_t seen = m_recvSeq.load();
    while (packet.number >= seen) {
        if (m_recvSeq.compare_exchange_weak(seen, packet.number)) {
            qDebug() << "trans_file_recv_seq =" << packet.number;
            break;
        }
    }
}

// The checks of one packet, in order; called with the lock held.
bool VideoPacketReceiver::accepts(const QByteArray& frame, uint32_t number, uint32_t length) const
{
    const uint32_t count = m_packCount.load();
    if (number == 0 || number > count) {
        qCritical() << "Invalid seq" << number;
        return false;
    }
    if (number <= m_doneSeq.load()) {
        qWarning() << "Repeated pack seq" << number;
        return false;
    }
    // A last packet longer than the others would not fit its slot.
    if ((number != count && length != m_packLen) || length > m_packLen) {
        qCritical() << "Invalid seq =" << number << ", pack_len =" << length;
        return false;
    }
    if (qint64(frame.size()) != qint64(length) + kHeader) {
        qCritical() << "size " << frame.size() << "!= " << qint64(length) + kHeader;
        return false;
    }
    const uint32_t stored = UpgraderRecords::videoPacket(frame).crc;
    if (UpgraderRecords::videoPacketCrc(frame) != stored) {
        qCritical() << "Invalid crc:" << stored << "in seq" << number;
        return false;
    }
    return true;
}

uint32_t VideoPacketReceiver::slotNumber(uint32_t index) const
{
    const qint64 at = qint64(index) * (qint64(m_packLen) + kHeader);
    return wire::u32(reinterpret_cast<const uint8_t*>(m_slots.constData() + at));
}

uint32_t VideoPacketReceiver::slotLength(uint32_t index) const
{
    const qint64 at = qint64(index) * (qint64(m_packLen) + kHeader) + 8;
    return wire::u32(reinterpret_cast<const uint8_t*>(m_slots.constData() + at));
}

uint32_t VideoPacketReceiver::advance()
{
    QMutexLocker locker(&m_mutex);
    uint32_t done = m_doneSeq.load();
    const uint32_t received = m_recvSeq.load();
    for (uint32_t j = done; j < received && j < m_packCount.load(); ++j) {
        if (slotNumber(j) != j + 1) {
            qWarning() << "Invalid i =" << j << ", seq =" << slotNumber(j);
            break;
        }
        done = j + 1;
        m_doneSeq.store(done);
        if (j % 10 == 0)
            qInfo() << "done_seq =" << done;
    }
    return done;
}

bool VideoPacketReceiver::writeTo(QIODevice& device, QString* error) const
{
    QMutexLocker locker(&m_mutex);
    qint64 total = 0;
    for (uint32_t i = 0; i < m_packCount.load(); ++i) {
        const uint32_t length = slotLength(i);
        const char* payload = m_slots.constData() + qint64(i) * (qint64(m_packLen) + kHeader)
                              + kHeader;
        if (length > m_packLen || device.write(payload, length) != qint64(length)) {
            *error = QStringLiteral("write file failed: i = %1, len = %2").arg(i).arg(length);
            return false;
        }
        total += length;
    }
    if (total != qint64(m_fileLen)) {
        *error = QStringLiteral("received %1 bytes, expected %2").arg(total).arg(m_fileLen);
        return false;
    }
    return true;
}

}  // namespace vexa::pc
