#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>

namespace vexa::pc {

// Codec of the framed request/reply protocol carried on extension-unit selector 2, and the
// per-camera sequence counter. Frame layout (header words big-endian on the wire):
//   0 sync 0xAA | 1-2 version (4 bits) and total length (12 bits) | 3 flags | 4-5 seq |
//   6-7 CRC-16/USB of the frame with 6-7 zeroed | 8 CRC-8 of the header (version 2 only) |
//   9 route: sender nibble, receiver nibble | 10-11 command set (4 bits), id (12 bits) |
//   12.. payload, values little-endian.
class ProtocolMsg : public QObject
{
    Q_OBJECT

public:
#pragma pack(push, 1)
    struct FrmPacket
    {
        uint8_t sync = 0;
        uint16_t verLen = 0;
        uint8_t flags = 0;
        uint16_t seq = 0;
        uint16_t crc16 = 0;
        uint8_t crc8 = 0;
        uint8_t route = 0;
        uint16_t cmd = 0;
        uint8_t payload[64] = {};
    };
#pragma pack(pop)

    static constexpr int kHeaderSize = 12;
    static constexpr int kMaxFrameSize = 60;  // the transfer size of the extension-unit control
    static constexpr int kMaxPayloadSize = kMaxFrameSize - kHeaderSize;
    static constexpr uint8_t kSync = 0xAA;

    // Flag bits.
    static constexpr uint8_t kFlagResponse = 0x01;
    static constexpr uint8_t kFlagNeedReply = 0x02;
    static constexpr uint8_t kFlagHost = 0x10;
    static constexpr uint8_t kRequestFlags = kFlagHost | kFlagNeedReply;

    // Route nibbles.
    static constexpr uint8_t kNodeHost = 0xE;
    static constexpr uint8_t kNodeCamera = 0x1;
    static constexpr uint8_t kNodeGimbal = 0x2;
    static constexpr uint8_t kNodeAi = 0x3;
    static constexpr uint8_t kNodeSystem = 0x8;

    // Command sets (high nibble of cmd).
    static constexpr uint8_t kSetCamera = 1;
    static constexpr uint8_t kSetGimbal = 2;
    static constexpr uint8_t kSetAi = 3;
    static constexpr uint8_t kSetSystem = 8;

    // Results of frmCheckAndParseForRecv.
    enum CheckResult : int {
        CheckOk = 0,
        CheckBadSync = 1,
        CheckTooShort = 2,
        CheckBadLength = 3,
        CheckBadCrc8 = 4,
        CheckBadCrc16 = 5,
    };

    explicit ProtocolMsg(QObject* parent = nullptr);

    // A version-0 request from this host, in host order, ready for a send operation (which
    // stamps seq and the CRCs). Payloads longer than the frame can carry are cut to the 64-byte
    // payload area and then refused by the send operation for their length.
    static FrmPacket buildRequest(uint8_t receiver, uint8_t cmdSet, uint16_t cmdId,
                                  const uint8_t* payload = nullptr, int payloadLength = 0);

    // Total frame length (low 12 bits of a host-order verLen).
    static int frameLength(const FrmPacket& pkt)
    {
        return pkt.verLen & 0x0FFF;
    }

    // The current counter value, advancing the counter (wraps from 65535 to 0).
    uint16_t takeSeq()
    {
        return m_seq.fetch_add(1, std::memory_order_relaxed);
    }

    // Encodes the header of a frame whose seq is already stamped: afterwards the record holds
    // the exact wire bytes.
    void frmHeaderProcessForSend(FrmPacket& pkt) const;

    // Checks a received buffer in place; on CheckOk the header words are in host order.
    int frmCheckAndParseForRecv(uint8_t* buf, int length) const;

private:
    std::atomic<uint16_t> m_seq{0};
};

}  // namespace vexa::pc
