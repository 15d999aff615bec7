#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace vexa::pc::sim {

// Little-endian fields of the camera's records and payloads. Callers check the bounds.

inline uint32_t simGetLe(const uint8_t* p, int width)
{
    uint32_t value = 0;
    for (int b = 0; b < width; ++b)
        value |= uint32_t{p[b]} << (8 * b);
    return value;
}

inline uint16_t simGetLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(simGetLe(p, 2));
}
inline uint32_t simGetLe32(const uint8_t* p)
{
    return simGetLe(p, 4);
}

inline void simPutLe(uint8_t* p, uint32_t value, int width)
{
    for (int b = 0; b < width; ++b)
        p[b] = static_cast<uint8_t>(value >> (8 * b));
}

inline void simPutLe16(uint8_t* p, uint16_t value)
{
    simPutLe(p, value, 2);
}
inline void simPutLe32(uint8_t* p, uint32_t value)
{
    simPutLe(p, value, 4);
}

inline float simGetFloat(const uint8_t* p)
{
    const uint32_t bits = simGetLe32(p);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline const uint8_t* simBytes(const QByteArray& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

inline void simAppendLe(QByteArray& out, uint32_t value, int width)
{
    for (int b = 0; b < width; ++b)
        out.append(static_cast<char>(value >> (8 * b)));
}

inline void simAppendFloat(QByteArray& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    simAppendLe(out, bits, 4);
}

// The text up to the first NUL within `length` bytes; nullopt-like empty result with `ok`
// false when no NUL ends it there.
inline QByteArray simTerminatedText(const uint8_t* p, int length, bool* ok)
{
    const void* nul = std::memchr(p, 0, static_cast<size_t>(length));
    *ok = nul != nullptr;
    if (nul == nullptr)
        return {};
    return QByteArray(reinterpret_cast<const char*>(p),
                      static_cast<int>(static_cast<const uint8_t*>(nul) - p));
}

}  // namespace vexa::pc::sim
