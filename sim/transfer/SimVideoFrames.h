#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

// The frames of the camera's video stream in its two capture formats (the format numbers of
// platform::Capture: 1 YUY2 640x360, anything else motion JPEG 1280x720). While the upgrade
// program sends a file, a frame starts with one file packet
//   [packet number u32][CRC-32 of the packet with this field 0][payload length u32][payload]
// and the rest of the frame is filler; otherwise frames show a plain grey picture.
class SimVideoFrames
{
public:
    static constexpr int kPacketHeader = 12;
    static constexpr int kYuy2Size = 640 * 360 * 2;
    // Room for a packet in a motion JPEG frame: the size of the uncompressed picture.
    static constexpr int kMjpegCapacity = 1280 * 720 * 2;

    static bool isYuy2(int format) { return format == 1; }
    // The largest payload one frame of `format` carries.
    static int maxPayload(int format);

    // A grey frame: every YUY2 sample 0x80, or a small baseline JPEG of a grey 1280x720 picture.
    // Neither starts with anything that reads as a packet of its size.
    static QByteArray idle(int format);
    // The grey frame carrying its place in the stream, so that a frame delivered twice, late or
    // not at all shows: "KSEQ" and `sequence` (32 bits, little-endian) as the last 8 bytes of a
    // YUY2 picture (its bottom right pixels), or as a JPEG comment segment right after the
    // start-of-image marker.
    static QByteArray numbered(int format, uint32_t sequence);
    // The sequence number of a numbered frame of either format; none for any other frame.
    static std::optional<uint32_t> sequenceOf(const QByteArray& frame);

    // A frame carrying packet `number` with `payload` (at most maxPayload bytes). `damageCrc`
    // flips a bit of the stored checksum.
    static QByteArray packet(int format, uint32_t number, const char* payload, int length,
                             bool damageCrc);

private:
    static QByteArray greyJpeg();
};

}  // namespace vexa::pc::sim
