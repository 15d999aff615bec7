#include "sim/responder/SimFrameCodec.h"

#include "sim/responder/SimChecksums.h"

#include <algorithm>
#include <array>

namespace vexa::pc::sim {

namespace {

constexpr int kCrc16Offset = 6;
constexpr int kCrc8Offset = 8;

uint16_t readBigEndian16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

void writeBigEndian16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

}  // namespace

const char* simFrameCheckName(SimFrameCheck check)
{
    switch (check) {
    case SimFrameCheck::Ok:
        return "ok";
    case SimFrameCheck::BadSync:
        return "bad sync";
    case SimFrameCheck::BadLength:
        return "bad length";
    case SimFrameCheck::BadCrc8:
        return "bad crc8";
    case SimFrameCheck::BadCrc16:
        return "bad crc16";
    }
    return "?";
}

SimFrameCheck SimFrameCodec::decode(const uint8_t* data, int length, SimFrame& out)
{
    if (data == nullptr || length < kHeaderSize)
        return SimFrameCheck::BadLength;
    if (data[0] != kSync)
        return SimFrameCheck::BadSync;
    const uint16_t verLen = readBigEndian16(data + 1);
    const int frameLength = verLen & 0x0FFF;
    if (frameLength < kHeaderSize || frameLength > kMaxFrameSize || frameLength > length)
        return SimFrameCheck::BadLength;

    std::array<uint8_t, kMaxFrameSize> frame{};
    std::copy(data, data + frameLength, frame.begin());
    const uint16_t receivedCrc16 = readBigEndian16(frame.data() + kCrc16Offset);
    writeBigEndian16(frame.data() + kCrc16Offset, 0);
    const int version = verLen >> 12;
    if (version == 2) {
        const uint8_t receivedCrc8 = frame[kCrc8Offset];
        frame[kCrc8Offset] = 0;
        if (SimChecksums::crc8Header(frame.data(), kHeaderSize) != receivedCrc8)
            return SimFrameCheck::BadCrc8;
        frame[kCrc8Offset] = receivedCrc8;
    }
    if (SimChecksums::crc16Usb(frame.data(), static_cast<size_t>(frameLength)) != receivedCrc16)
        return SimFrameCheck::BadCrc16;

    out.version = version;
    out.flags = frame[3];
    out.seq = readBigEndian16(frame.data() + 4);
    out.sender = frame[9] >> 4;
    out.receiver = frame[9] & 0x0F;
    out.command = readBigEndian16(frame.data() + 10);
    out.payload = QByteArray(reinterpret_cast<const char*>(frame.data()) + kHeaderSize,
                             frameLength - kHeaderSize);
    return SimFrameCheck::Ok;
}

QByteArray SimFrameCodec::encode(const SimFrame& frame)
{
    const int payloadLength = std::min<int>(frame.payload.size(), kMaxFrameSize - kHeaderSize);
    const int frameLength = kHeaderSize + payloadLength;
    QByteArray bytes(frameLength, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    p[0] = kSync;
    writeBigEndian16(p + 1, static_cast<uint16_t>(((frame.version & 0x0F) << 12) | frameLength));
    p[3] = frame.flags;
    writeBigEndian16(p + 4, frame.seq);
    p[9] = static_cast<uint8_t>(((frame.sender & 0x0F) << 4) | (frame.receiver & 0x0F));
    writeBigEndian16(p + 10, frame.command);
    std::copy(frame.payload.constBegin(), frame.payload.constBegin() + payloadLength,
              bytes.begin() + kHeaderSize);
    if (frame.version == 2)
        p[kCrc8Offset] = SimChecksums::crc8Header(p, kHeaderSize);
    writeBigEndian16(p + kCrc16Offset, SimChecksums::crc16Usb(p, static_cast<size_t>(frameLength)));
    return bytes;
}

}  // namespace vexa::pc::sim
