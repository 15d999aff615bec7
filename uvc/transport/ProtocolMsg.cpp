#include "uvc/transport/ProtocolMsg.h"

#include "comm/Util.h"

#include <algorithm>
#include <cstring>

namespace vexa::pc {

namespace {

constexpr int kOffVerLen = 1;
constexpr int kOffSeq = 4;
constexpr int kOffCrc16 = 6;
constexpr int kOffCrc8 = 8;
constexpr int kOffCmd = 10;

uint16_t readBe16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

void writeBe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v & 0xFF);
}

// Host-order store into the record's field bytes, so that the struct member reads the value.
void writeHost16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, sizeof v);
}

uint16_t readHost16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int versionOf(const uint8_t* frame)
{
    return frame[kOffVerLen] >> 4;
}

uint8_t headerCrc8(const uint8_t* frame)
{
    return Util::crc8ForBuf(frame, ProtocolMsg::kHeaderSize);
}

}  // namespace

static_assert(sizeof(ProtocolMsg::FrmPacket) == ProtocolMsg::kHeaderSize + 64,
              "FrmPacket must be the packed wire header followed by the payload area");

ProtocolMsg::ProtocolMsg(QObject* parent)
    : QObject(parent)
{
}

ProtocolMsg::FrmPacket ProtocolMsg::buildRequest(uint8_t receiver, uint8_t cmdSet, uint16_t cmdId,
                                                 const uint8_t* payload, int payloadLength)
{
    FrmPacket pkt;
    const int copied = std::clamp(payloadLength, 0, static_cast<int>(sizeof pkt.payload));
    pkt.sync = kSync;
    // An oversized payload keeps an oversized length (never one wrapped into range), so that
    // the send operations refuse the frame.
    pkt.verLen = static_cast<uint16_t>(std::min(kHeaderSize + std::max(payloadLength, 0), 0x0FFF));
    pkt.flags = kRequestFlags;
    pkt.route = static_cast<uint8_t>((kNodeHost << 4) | (receiver & 0x0F));
    pkt.cmd = static_cast<uint16_t>(((cmdSet & 0x0F) << 12) | (cmdId & 0x0FFF));
    if (payload && copied > 0)
        std::memcpy(pkt.payload, payload, static_cast<size_t>(copied));
    return pkt;
}

void ProtocolMsg::frmHeaderProcessForSend(FrmPacket& pkt) const
{
    auto* bytes = reinterpret_cast<uint8_t*>(&pkt);
    const uint16_t verLen = readHost16(bytes + kOffVerLen);
    const uint16_t seq = readHost16(bytes + kOffSeq);
    const uint16_t cmd = readHost16(bytes + kOffCmd);
    // The record has room for the payload area only; a longer declared length is refused by
    // the send operations, so the checksum never reads past the record.
    const int length = std::min<int>(verLen & 0x0FFF, static_cast<int>(sizeof pkt));

    writeBe16(bytes + kOffVerLen, verLen);
    writeBe16(bytes + kOffSeq, seq);
    bytes[kOffCrc16] = bytes[kOffCrc16 + 1] = 0;
    bytes[kOffCrc8] = 0;
    writeBe16(bytes + kOffCmd, cmd);
    if (versionOf(bytes) == 2)
        bytes[kOffCrc8] = headerCrc8(bytes);
    writeBe16(bytes + kOffCrc16, Util::crc16ForBuf(bytes, static_cast<uint32_t>(length)));
}

int ProtocolMsg::frmCheckAndParseForRecv(uint8_t* buf, int length) const
{
    if (!buf || length < kHeaderSize)
        return CheckTooShort;
    if (buf[0] != kSync)
        return CheckBadSync;
    const int declared = ((buf[kOffVerLen] & 0x0F) << 8) | buf[kOffVerLen + 1];
    // A declared length below the header would make the checksum and the payload size
    // negative: such a frame is as malformed as one longer than what arrived.
    if (declared > length || declared < kHeaderSize)
        return CheckBadLength;

    const uint16_t receivedCrc16 = readBe16(buf + kOffCrc16);
    buf[kOffCrc16] = buf[kOffCrc16 + 1] = 0;
    if (versionOf(buf) == 2) {
        const uint8_t receivedCrc8 = buf[kOffCrc8];
        buf[kOffCrc8] = 0;
        buf[kOffCrc8] = headerCrc8(buf);
        if (buf[kOffCrc8] != receivedCrc8)
            return CheckBadCrc8;
    }
    if (Util::crc16ForBuf(buf, static_cast<uint32_t>(declared)) != receivedCrc16)
        return CheckBadCrc16;

    writeHost16(buf + kOffCrc16, receivedCrc16);
    writeHost16(buf + kOffVerLen, readBe16(buf + kOffVerLen));
    writeHost16(buf + kOffSeq, readBe16(buf + kOffSeq));
    writeHost16(buf + kOffCmd, readBe16(buf + kOffCmd));
    return CheckOk;
}

}  // namespace vexa::pc
