#pragma once

// Video frames carrying file packets as the camera's upgrade program sends them, built by the
// test from the packet layout alone ([number u32][CRC-32 with this field 0][length u32]
// [payload], little-endian) with a CRC-32 of its own.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace vexa::pc::test {

inline uint32_t bitwiseCrc32(const QByteArray& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

inline QByteArray packetFrame(uint32_t number, const QByteArray& payload, uint32_t claimedLength,
                              bool damageCrc = false)
{
    QByteArray frame(12, '\0');
    qToLittleEndian<uint32_t>(number, frame.data());
    qToLittleEndian<uint32_t>(claimedLength, frame.data() + 8);
    frame += payload;
    uint32_t crc = bitwiseCrc32(frame);
    if (damageCrc)
        crc ^= 1;
    qToLittleEndian<uint32_t>(crc, frame.data() + 4);
    return frame;
}

inline QByteArray packetFrame(uint32_t number, const QByteArray& payload)
{
    return packetFrame(number, payload, uint32_t(payload.size()));
}

}  // namespace vexa::pc::test
