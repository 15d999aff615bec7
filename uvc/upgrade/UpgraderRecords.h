#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace vexa::pc {

// The records of the file transfers with the camera's upgrade program, little-endian, exact
// wire bytes. Uploads: a start record on selector 1, 52-byte data packets on selector 6.
// Downloads: a request on selector 4; the camera then sends the file as packets in the frames
// of its video stream, one packet a frame:
//   [packet number u32][CRC-32 of the whole packet with this field 0][payload length u32][payload]
class UpgraderRecords
{
public:
    using Record = std::array<uint8_t, 60>;

    static constexpr int kUploadPacketData = 52;
    static constexpr int kUploadPacketHeader = 8;
    static constexpr int kUploadNameMax = 51;  // characters, the NUL excluded
    static constexpr int kDownloadNameMax = 46;
    static constexpr uint32_t kDownloadPackLen = 262144;
    static constexpr int kVideoPacketHeader = 12;

    enum UploadFlags : uint8_t { UploadPlain = 0, UploadLzma = 4 };
    enum DownloadCommand : uint8_t {
        DownloadStart = 0,
        DownloadFinish = 2,
        DownloadResume = 3,
        DownloadGenerate = 5,  // the camera makes the file first
    };

    struct DownloadRequest
    {
        uint8_t command = DownloadStart;
        uint32_t offset = 0;       // a resume names the packet to go on from
        uint32_t expectedLen = 0;  // 0: not checked by the camera
        uint32_t packLen = kDownloadPackLen;
        QString remotePath;
    };

    struct VideoPacket
    {
        uint32_t number = 0;
        uint32_t crc = 0;
        uint32_t length = 0;  // payload length as the packet claims it
    };

    // False when the remote path does not fit the record.
    static bool uploadStart(uint8_t flags, uint32_t size, const QString& remotePath, Record& out);
    // Packet `seq` (1 for the first) with `length` (1..52) bytes of `data` and its CRC-16/USB.
    static Record uploadPacket(uint32_t seq, const uint8_t* data, int length);
    static bool downloadRequest(const DownloadRequest& request, Record& out);

    // The header of a received packet; the caller checks the frame's size first.
    static VideoPacket videoPacket(const QByteArray& frame);
    // CRC-32 of a received frame computed with its CRC field as zero.
    static uint32_t videoPacketCrc(const QByteArray& frame);

private:
    static bool putPath(const QString& path, int maxLength, uint8_t* at);
};

}  // namespace vexa::pc
