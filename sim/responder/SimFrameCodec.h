#pragma once

#include <QByteArray>

#include <cstdint>

namespace vexa::pc::sim {

// One frame of the extension-unit protocol as the camera's firmware sees it, header fields in
// host order. Wire layout: sync 0xAA, version (4 bits) and total length (12 bits) big-endian,
// flags, sequence number big-endian, CRC-16/USB big-endian, header CRC-8 (version 2 only),
// route (sender in the high nibble, receiver in the low one), command word big-endian
// (set in the top 4 bits, id below), then the payload.
struct SimFrame
{
    static constexpr uint8_t kFlagResponse = 0x01;
    static constexpr uint8_t kFlagWantsReply = 0x02;

    int version = 0;
    uint8_t flags = 0;
    uint16_t seq = 0;
    uint8_t sender = 0;
    uint8_t receiver = 0;
    uint16_t command = 0;
    QByteArray payload;

    int commandSet() const { return command >> 12; }
    int commandId() const { return command & 0x0FFF; }
    bool isResponse() const { return (flags & kFlagResponse) != 0; }
    bool wantsReply() const { return (flags & kFlagWantsReply) != 0; }
};

// Why a received buffer is not a frame.
enum class SimFrameCheck {
    Ok,
    BadSync,    // byte 0 is not 0xAA
    BadLength,  // fewer than 12 bytes, or a declared length below 12, above 60 or above the buffer
    BadCrc8,    // version 2 and the header CRC-8 differs
    BadCrc16,   // the CRC-16 over the frame differs
};

const char* simFrameCheckName(SimFrameCheck check);

class SimFrameCodec
{
public:
    static constexpr int kHeaderSize = 12;
    static constexpr int kMaxFrameSize = 60;
    static constexpr uint8_t kSync = 0xAA;

    // Checks `length` received bytes and, when they hold a valid frame, decodes it into `out`.
    // The buffer is not modified.
    static SimFrameCheck decode(const uint8_t* data, int length, SimFrame& out);

    // The wire bytes of `frame` (12 + payload bytes, the payload cut to what fits in 60), with
    // CRC-16 and, for version 2, the header CRC-8 filled in.
    static QByteArray encode(const SimFrame& frame);
};

}  // namespace vexa::pc::sim
