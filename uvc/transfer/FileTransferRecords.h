#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace vexa::pc {

// The 60-byte records of the main system's own file transfers: uploads on extension-unit
// selector 3, downloads on selector 4. Multi-byte fields are little-endian. Builders give the
// exact wire bytes; parsers check what the camera sent before anything of it is used.
class FileTransferRecords
{
public:
    using Record = std::array<uint8_t, 60>;

    static constexpr int kPacketDataSize = 51;   // data bytes of one packet, both directions
    static constexpr int kPacketHeaderSize = 9;  // type, sequence number, CRC-16, length
    static constexpr int kUploadNameMax = 50;    // characters of the remote name, NUL excluded
    static constexpr int kDownloadNameMax = 51;

    // Record types (byte 0).
    enum Type : uint8_t {
        TypeFile = 0,     // upload: file record; download: request
        TypeControl = 1,  // both: reset the transfer; download GET: information record
        TypeDownloadData = 2,
        TypeDownloadResend = 3,
        TypeUploadData = 4,
    };

    // Upload states.
    enum UploadState : uint8_t { UploadReceiving = 1, UploadComplete = 2 };

    struct UploadStatus
    {
        uint8_t state = 0;
        uint32_t lastSeq = 0;  // last sequence number the camera stored
        uint32_t fileLen = 0;  // the file length as the camera understood it
    };

    struct DownloadInfo
    {
        uint8_t type = 0;        // 1 for an information record
        uint8_t imageState = 0;  // 1: present and ready
        uint32_t size = 0;
        uint32_t crc32 = 0;
        QString name;       // only logged
        QByteArray logged;  // bytes 2-5 and 10-11, only logged
    };

    struct DownloadPacket
    {
        uint8_t type = 0;
        uint32_t seq = 0;
        uint16_t crcReceived = 0;
        uint16_t crcComputed = 0;
        int length = 0;                 // the data length the packet claims
        const uint8_t* data = nullptr;  // points into the parsed record
    };

    static Record controlRecord();
    // False when the name does not fit the record.
    static bool uploadFileRecord(uint32_t fileLength, const QString& remoteName, Record& out);
    // Packet `seq` with `length` (1..51) bytes of `data`.
    static Record uploadDataPacket(uint32_t seq, const uint8_t* data, int length);
    static UploadStatus parseUploadState(const Record& rec);

    // Comparison requests ask for 64 x 36 at quality 90, full ones for 1536 x 864 at quality 0.
    static bool downloadRequest(bool compare, const QString& remoteName, Record& out);
    static DownloadInfo parseDownloadInfo(const Record& rec);
    // The CRC is computed only over bytes the record holds: a length above 51 leaves
    // crcComputed at 0, and the caller refuses the packet for its length first.
    static DownloadPacket parseDownloadPacket(const Record& rec);
    // The packet last read, turned into a request to send `expectedSeq` again.
    static Record resendRequest(const Record& lastPacket, uint32_t expectedSeq);

    // CRC-16/USB of a data packet as the camera checks it: from byte `first` (1 for uploads, 0
    // for downloads) to the packet's last data byte, with bytes 5-6 counted as zero.
    static uint16_t packetCrc(const Record& rec, int first, int dataLength);
};

}  // namespace vexa::pc
