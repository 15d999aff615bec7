#include "sim/responder/SimChecksums.h"

#include <array>
#include <vector>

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

constexpr std::array<uint32_t, 256> makeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrc32Table = makeCrc32Table();

}  // namespace

uint16_t SimChecksums::crc16Usb(const uint8_t* data, size_t length)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<uint16_t>(crc >> 1);
    }
    return static_cast<uint16_t>(~crc);
}

uint32_t SimChecksums::crc32(const uint8_t* data, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = kCrc32Table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint16_t SimChecksums::crc16UsbFieldZeroed(const uint8_t* data, size_t length, size_t fieldOffset)
{
    std::vector<uint8_t> copy(data, data + length);
    for (size_t i = fieldOffset; i < fieldOffset + 2 && i < length; ++i)
        copy[i] = 0;
    return crc16Usb(copy.data(), copy.size());
}

uint8_t SimChecksums::crc8Header(const uint8_t* data, size_t length)
{
    uint8_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = kCrc8Table[crc ^ data[i]];
    return crc;
}

}  // namespace vexa::pc::sim
