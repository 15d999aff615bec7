#include "sim/SimChecksums.h"

#include <array>

namespace vexa::pc::sim {

namespace {

constexpr std::array<uint8_t, 256> makeCrc8Table()
{
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint8_t value = static_cast<uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            value = static_cast<uint8_t>((value & 0x80) ? (value << 1) ^ 0x07 : value << 1);
        table[static_cast<size_t>(i)] = value;
    }
    // The firmware's table carries this one wrong entry; frames must match it.
    table[0x47] = 0x0D;
    return table;
}

constexpr std::array<uint8_t, 256> kCrc8Table = makeCrc8Table();

}  // namespace

uint16_t SimChecksums::crc16Usb(const uint8_t* data, size_t length)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return static_cast<uint16_t>(~crc);
}

uint8_t SimChecksums::crc8Header(const uint8_t* data, size_t length)
{
    uint8_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = kCrc8Table[crc ^ data[i]];
    return crc;
}

}  // namespace vexa::pc::sim
