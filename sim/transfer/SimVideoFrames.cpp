#include "sim/transfer/SimVideoFrames.h"

#include "sim/SimBytes.h"
#include "sim/responder/SimChecksums.h"

#include <cstring>

namespace vexa::pc::sim {

namespace {

constexpr int kJpegWidth = 1280;
constexpr int kJpegHeight = 720;
constexpr uint8_t kCommentMarker = 0xFE;
constexpr char kSequenceMark[] = "KSEQ";
constexpr int kSequenceMarkSize = 8;  // the mark and the number

void appendSegment(QByteArray& out, uint8_t marker, const QByteArray& body)
{
    out.append(static_cast<char>(0xFF));
    out.append(static_cast<char>(marker));
    const int length = body.size() + 2;
    out.append(static_cast<char>(length >> 8));
    out.append(static_cast<char>(length & 0xFF));
    out.append(body);
}

// A Huffman table (class and id in `tableId`) that holds a single symbol under the one-bit
// code 0.
QByteArray singleCodeTable(uint8_t tableId, uint8_t symbol)
{
    QByteArray body(1 + 16 + 1, '\0');
    body[0] = static_cast<char>(tableId);
    body[1] = 1;  // one code of length 1
    body[17] = static_cast<char>(symbol);
    return body;
}

}  // namespace

int SimVideoFrames::maxPayload(int format)
{
    return (isYuy2(format) ? kYuy2Size : kMjpegCapacity) - kPacketHeader;
}

// Baseline JPEG (ITU T.81), one grey component, 8x8 blocks: each block is coded as DC
// difference category 0 and end-of-block, one bit each with one-symbol tables, so the entropy
// data is all zero bits and decodes to level 128 everywhere.
QByteArray SimVideoFrames::greyJpeg()
{
    QByteArray jpeg = QByteArray::fromHex("ffd8");
    appendSegment(jpeg, 0xE0, QByteArray::fromHex("4a46494600010100000100010000"));
    appendSegment(jpeg, 0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01'));
    QByteArray frame = QByteArray::fromHex("08");
    frame.append(static_cast<char>(kJpegHeight >> 8)).append(static_cast<char>(kJpegHeight & 0xFF));
    frame.append(static_cast<char>(kJpegWidth >> 8)).append(static_cast<char>(kJpegWidth & 0xFF));
    frame.append(QByteArray::fromHex("01011100"));
    appendSegment(jpeg, 0xC0, frame);
    appendSegment(jpeg, 0xC4, singleCodeTable(0x00, 0x00));
    appendSegment(jpeg, 0xC4, singleCodeTable(0x10, 0x00));
    appendSegment(jpeg, 0xDA, QByteArray::fromHex("010100003f00"));
    const int blocks = (kJpegWidth / 8) * (kJpegHeight / 8);
    jpeg.append(QByteArray(blocks * 2 / 8, '\0'));
    jpeg.append(QByteArray::fromHex("ffd9"));
    return jpeg;
}

QByteArray SimVideoFrames::idle(int format)
{
    static const QByteArray kYuy2(kYuy2Size, static_cast<char>(0x80));
    static const QByteArray kJpeg = greyJpeg();
    return isYuy2(format) ? kYuy2 : kJpeg;
}

QByteArray SimVideoFrames::numbered(int format, uint32_t sequence)
{
    QByteArray mark(kSequenceMark);
    simAppendLe(mark, sequence, 4);
    QByteArray frame = idle(format);
    if (isYuy2(format)) {
        frame.replace(frame.size() - kSequenceMarkSize, kSequenceMarkSize, mark);
        return frame;
    }
    QByteArray comment;
    appendSegment(comment, kCommentMarker, mark);
    return frame.insert(2, comment);
}

std::optional<uint32_t> SimVideoFrames::sequenceOf(const QByteArray& frame)
{
    const QByteArray jpegMark = QByteArray::fromHex("ffd8fffe000a") + kSequenceMark;
    int at = -1;
    if (frame.startsWith(jpegMark))
        at = jpegMark.size();
    else if (frame.size() == kYuy2Size
             && frame.mid(kYuy2Size - kSequenceMarkSize, 4) == kSequenceMark)
        at = kYuy2Size - 4;
    if (at < 0 || frame.size() < at + 4)
        return std::nullopt;
    return simGetLe32(simBytes(frame) + at);
}

QByteArray SimVideoFrames::packet(int format, uint32_t number, const char* payload, int length,
                                  bool damageCrc)
{
    const int packetSize = kPacketHeader + length;
    // A YUY2 frame keeps its size; a motion JPEG frame ends after the packet with an
    // end-of-image marker.
    QByteArray frame(isYuy2(format) ? kYuy2Size : packetSize + 2, static_cast<char>(0x80));
    auto* p = reinterpret_cast<uint8_t*>(frame.data());
    simPutLe32(p, number);
    simPutLe32(p + 4, 0);
    simPutLe32(p + 8, static_cast<uint32_t>(length));
    std::memcpy(p + kPacketHeader, payload, static_cast<size_t>(length));
    uint32_t crc = SimChecksums::crc32(p, static_cast<size_t>(packetSize));
    if (damageCrc)
        crc ^= 1u;
    simPutLe32(p + 4, crc);
    if (!isYuy2(format)) {
        p[packetSize] = 0xFF;
        p[packetSize + 1] = 0xD9;
    }
    return frame;
}

}  // namespace vexa::pc::sim
