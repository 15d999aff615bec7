#include "uvc/upgrade/UpgraderRecords.h"

#include "comm/Util.h"
#include "uvc/commands/WireValues.h"

#include <algorithm>
#include <cstring>

namespace vexa::pc {

namespace {

// Upload start record.
constexpr int kStartFlags = 0;
constexpr int kStartSize = 1;
constexpr int kStartPacketSize = 5;
constexpr int kStartPath = 7;
// Upload packet.
constexpr int kPacketSeq = 0;
constexpr int kPacketCrc = 4;
constexpr int kPacketLen = 6;
// Download request.
constexpr int kReqCommand = 0;
constexpr int kReqOffset = 1;
constexpr int kReqExpected = 5;
constexpr int kReqPackLen = 9;
constexpr int kReqPath = 13;
// Video packet.
constexpr int kVideoNumber = 0;
constexpr int kVideoCrc = 4;
constexpr int kVideoLength = 8;

}  // namespace

bool UpgraderRecords::putPath(const QString& path, int maxLength, uint8_t* at)
{
    const QByteArray bytes = path.toUtf8();
    if (bytes.isEmpty() || bytes.size() > maxLength || bytes.contains('\0'))
        return false;
    std::memcpy(at, bytes.constData(), size_t(bytes.size()));
    at[bytes.size()] = 0;
    return true;
}

bool UpgraderRecords::uploadStart(uint8_t flags, uint32_t size, const QString& remotePath,
                                  Record& out)
{
    out.fill(0);
    out[kStartFlags] = flags;
    wire::putU32(&out[kStartSize], size);
    wire::putU16(&out[kStartPacketSize], kUploadPacketData);
    return putPath(remotePath, kUploadNameMax, &out[kStartPath]);
}

UpgraderRecords::Record UpgraderRecords::uploadPacket(uint32_t seq, const uint8_t* data, int length)
{
    Record out{};
    length = std::clamp(length, 0, kUploadPacketData);
    wire::putU32(&out[kPacketSeq], seq);
    wire::putU16(&out[kPacketLen], uint16_t(length));
    std::memcpy(&out[kUploadPacketHeader], data, size_t(length));
    const uint16_t crc = Util::crc16ForBuf(out.data(), uint32_t(kUploadPacketHeader + length));
    wire::putU16(&out[kPacketCrc], crc);
    return out;
}

bool UpgraderRecords::downloadRequest(const DownloadRequest& request, Record& out)
{
    out.fill(0);
    out[kReqCommand] = request.command;
    wire::putU32(&out[kReqOffset], request.offset);
    wire::putU32(&out[kReqExpected], request.expectedLen);
    wire::putU32(&out[kReqPackLen], request.packLen);
    return putPath(request.remotePath, kDownloadNameMax, &out[kReqPath]);
}

UpgraderRecords::VideoPacket UpgraderRecords::videoPacket(const QByteArray& frame)
{
    VideoPacket packet;
    if (frame.size() < kVideoPacketHeader)
        return packet;
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.constData());
    packet.number = wire::u32(bytes + kVideoNumber);
    packet.crc = wire::u32(bytes + kVideoCrc);
    packet.length = wire::u32(bytes + kVideoLength);
    return packet;
}

uint32_t UpgraderRecords::videoPacketCrc(const QByteArray& frame)
{
    if (frame.size() < kVideoPacketHeader)
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.constData());
    const uint8_t zero[4] = {};
    uint32_t crc = Util::crc32Init();
    crc = Util::crc32Update(bytes, kVideoCrc, crc);
    crc = Util::crc32Update(zero, sizeof zero, crc);
    crc = Util::crc32Update(bytes + kVideoLength, uint32_t(frame.size() - kVideoLength), crc);
    return Util::crc32Final(crc);
}

}  // namespace vexa::pc
