#pragma once

#include <cstddef>
#include <cstdint>

namespace vexa::pc::sim {

// The two checksums of the camera's extension-unit frames, computed the way the camera's
// firmware does it (bit by bit / from its own table), independently of the host's code.
class SimChecksums
{
public:
    // CRC-16/USB: reflected polynomial 0x8005, initial value 0xFFFF, final XOR 0xFFFF.
    static uint16_t crc16Usb(const uint8_t* data, size_t length);
    // The same over `length` bytes whose two bytes at `fieldOffset` (the checksum's own field)
    // count as zero.
    static uint16_t crc16UsbFieldZeroed(const uint8_t* data, size_t length, size_t fieldOffset);

    // The header CRC-8: polynomial 0x07, initial 0, no reflection, computed through the
    // firmware's table, whose entry 0x47 holds 0x0D instead of the generated 0xD2. Frames are
    // checked against that table, so the quirk is part of the wire format.
    static uint8_t crc8Header(const uint8_t* data, size_t length);

    // CRC-32/ISO-HDLC (reflected polynomial 0x04C11DB7, initial and final XOR 0xFFFFFFFF): the
    // checksum of files and of the file packets carried in video frames.
    static uint32_t crc32(const uint8_t* data, size_t length);
};

}  // namespace vexa::pc::sim
