#pragma once

#include <QByteArray>

#include <cstdint>

namespace vexa::pc::sim {

// The USB/IP protocol's messages (kernel Documentation/usb/usbip_protocol.rst, version 1.1.1):
// every field big-endian. Operations come first on a connection; after an import the
// connection carries URBs, each a 48-byte header with its data and ISO packet descriptors.
namespace usbip {

inline constexpr uint16_t kVersion = 0x0111;
inline constexpr uint16_t kOpReqDevlist = 0x8005;
inline constexpr uint16_t kOpRepDevlist = 0x0005;
inline constexpr uint16_t kOpReqImport = 0x8003;
inline constexpr uint16_t kOpRepImport = 0x0003;
inline constexpr int kOpHeaderSize = 8;
inline constexpr int kBusIdSize = 32;
inline constexpr int kPathSize = 256;

inline constexpr uint32_t kCmdSubmit = 1;
inline constexpr uint32_t kCmdUnlink = 2;
inline constexpr uint32_t kRetSubmit = 3;
inline constexpr uint32_t kRetUnlink = 4;
inline constexpr int kUrbHeaderSize = 48;
inline constexpr int kIsoDescriptorSize = 16;
inline constexpr uint32_t kDirOut = 0;
inline constexpr uint32_t kDirIn = 1;
inline constexpr uint32_t kNotIso = 0xFFFFFFFF;

// USB speeds as the kernel numbers them (include/uapi/linux/usb/ch9.h).
inline constexpr uint32_t kSpeedHigh = 3;

inline uint32_t getBe32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

inline uint16_t getBe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline void appendBe32(QByteArray& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>(value >> shift));
}

inline void appendBe16(QByteArray& out, uint16_t value)
{
    out.append(static_cast<char>(value >> 8)).append(static_cast<char>(value & 0xFF));
}

// A zero-padded, NUL-terminated text field of `size` bytes.
inline void appendText(QByteArray& out, const QByteArray& text, int size)
{
    QByteArray field = text.left(size - 1);
    field.append(QByteArray(size - field.size(), '\0'));
    out.append(field);
}

// One ISO packet of a URB: where its data lies in the transfer buffer and what became of it.
struct IsoPacket
{
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t actualLength = 0;
    int32_t status = 0;
};

// The fields of CMD_SUBMIT and CMD_UNLINK that matter here.
struct UrbCommand
{
    uint32_t command = 0;
    uint32_t seqnum = 0;
    uint32_t devid = 0;
    uint32_t direction = 0;
    uint32_t endpoint = 0;
    uint32_t transferFlags = 0;
    uint32_t transferLength = 0;
    uint32_t numberOfPackets = kNotIso;
    uint32_t unlinkSeqnum = 0;  // CMD_UNLINK
    uint8_t setup[8] = {};

    // Reads the 48-byte header.
    static UrbCommand parse(const uint8_t* header);
};

// RET_SUBMIT: header, the data of an IN transfer (ISO packets packed without their gaps), then
// the ISO packet descriptors.
QByteArray retSubmit(uint32_t seqnum, int32_t status, const QByteArray& data,
                     const QList<IsoPacket>* iso, uint32_t startFrame = 0);
QByteArray retUnlink(uint32_t seqnum, int32_t status);

// Blocking socket I/O of whole messages, retried after signals: false once the peer is gone,
// the socket was shut down or its time-out struck.
bool sendAll(int fd, const char* data, size_t size);
inline bool sendAll(int fd, const QByteArray& bytes)
{
    return sendAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
}
bool receiveAll(int fd, void* buffer, size_t size);

}  // namespace usbip
}  // namespace vexa::pc::sim
