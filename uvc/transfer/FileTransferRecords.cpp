#include "uvc/transfer/FileTransferRecords.h"

#include "comm/Util.h"

#include <QtEndian>

#include <cstring>

namespace vexa::pc {

namespace {

constexpr int kRecordSize = 60;

// Byte offsets of the packet fields, shared by both directions.
constexpr int kSeqAt = 1;
constexpr int kCrcAt = 5;
constexpr int kLengthAt = 7;
constexpr int kDataAt = 9;

// Download information record.
constexpr int kInfoStateAt = 1;
constexpr int kInfoSizeAt = 6;
constexpr int kInfoCrcAt = 12;
constexpr int kInfoNameAt = 16;

// Writes a NUL-terminated name into `out` from `offset`; false when it does not fit in `max`
// bytes or would end early at an embedded NUL.
bool putName(const QString& name, int max, int offset, FileTransferRecords::Record& out)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() > max || bytes.contains('\0'))
        return false;
    std::memcpy(out.data() + offset, bytes.constData(), size_t(bytes.size()));
    return true;
}

void put16(FileTransferRecords::Record& rec, int offset, uint16_t value)
{
    qToLittleEndian(value, rec.data() + offset);
}

void put32(FileTransferRecords::Record& rec, int offset, uint32_t value)
{
    qToLittleEndian(value, rec.data() + offset);
}

uint32_t get32(const FileTransferRecords::Record& rec, int offset)
{
    return qFromLittleEndian<uint32_t>(rec.data() + offset);
}

uint16_t get16(const FileTransferRecords::Record& rec, int offset)
{
    return qFromLittleEndian<uint16_t>(rec.data() + offset);
}

}  // namespace

FileTransferRecords::Record FileTransferRecords::controlRecord()
{
    Record rec{};
    rec[0] = TypeControl;
    return rec;
}

bool FileTransferRecords::uploadFileRecord(uint32_t fileLength, const QString& remoteName,
                                           Record& out)
{
    out.fill(0);
    out[0] = TypeFile;
    put32(out, 1, fileLength);
    put16(out, 5, kPacketDataSize);
    return putName(remoteName, kUploadNameMax, 7, out);
}

FileTransferRecords::Record FileTransferRecords::uploadDataPacket(uint32_t seq, const uint8_t* data,
                                                                  int length)
{
    Record rec{};
    rec[0] = TypeUploadData;
    put32(rec, kSeqAt, seq);
    put16(rec, kLengthAt, uint16_t(length));
    std::memcpy(rec.data() + kDataAt, data, size_t(length));
    put16(rec, kCrcAt, packetCrc(rec, 1, length));
    return rec;
}

FileTransferRecords::UploadStatus FileTransferRecords::parseUploadState(const Record& rec)
{
    UploadStatus status;
    status.state = rec[0];
    status.lastSeq = get32(rec, 1);
    status.fileLen = get32(rec, 5);
    return status;
}

bool FileTransferRecords::downloadRequest(bool compare, const QString& remoteName, Record& out)
{
    out.fill(0);
    out[0] = TypeFile;
    put16(out, 1, compare ? 64 : 1536);
    put16(out, 3, compare ? 36 : 864);
    put16(out, 5, compare ? 90 : 0);
    return putName(remoteName, kDownloadNameMax, 7, out);
}

FileTransferRecords::DownloadInfo FileTransferRecords::parseDownloadInfo(const Record& rec)
{
    DownloadInfo info;
    info.type = rec[0];
    info.imageState = rec[kInfoStateAt];
    info.size = get32(rec, kInfoSizeAt);
    info.crc32 = get32(rec, kInfoCrcAt);
    const char* name = reinterpret_cast<const char*>(rec.data() + kInfoNameAt);
    const int room = kRecordSize - kInfoNameAt;
    const void* end = std::memchr(name, 0, size_t(room));
    info.name = QString::fromUtf8(name, end ? int(static_cast<const char*>(end) - name) : room);
    info.logged = QByteArray(reinterpret_cast<const char*>(rec.data() + 2), 4)
                  + QByteArray(reinterpret_cast<const char*>(rec.data() + 10), 2);
    return info;
}

FileTransferRecords::DownloadPacket FileTransferRecords::parseDownloadPacket(const Record& rec)
{
    DownloadPacket packet;
    packet.type = rec[0];
    packet.seq = get32(rec, kSeqAt);
    packet.crcReceived = get16(rec, kCrcAt);
    packet.length = get16(rec, kLengthAt);
    packet.data = rec.data() + kDataAt;
    if (packet.length <= kPacketDataSize)
        packet.crcComputed = packetCrc(rec, 0, packet.length);
    return packet;
}

FileTransferRecords::Record FileTransferRecords::resendRequest(const Record& lastPacket,
                                                               uint32_t expectedSeq)
{
    Record rec = lastPacket;
    rec[0] = TypeDownloadResend;
    put32(rec, kSeqAt, expectedSeq);
    return rec;
}

uint16_t FileTransferRecords::packetCrc(const Record& rec, int first, int dataLength)
{
    Record copy = rec;
    put16(copy, kCrcAt, 0);
    const int end = kDataAt + dataLength;  // one past the last data byte
    return Util::crc16ForBuf(copy.data() + first, quint32(end - first));
}

}  // namespace vexa::pc
