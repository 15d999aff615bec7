#include "uvc/commands/WireValues.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace vexa::pc::wire {

namespace {

// Truncates an integral-valued double into [lo, hi] without undefined conversions.
int64_t clampToRange(double v, int64_t lo, int64_t hi)
{
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(lo))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return static_cast<int64_t>(v);
}

}  // namespace

uint16_t u16(const uint8_t* p)
{
    return qFromLittleEndian<quint16>(p);
}

int16_t s16(const uint8_t* p)
{
    return static_cast<int16_t>(u16(p));
}

uint32_t u32(const uint8_t* p)
{
    return qFromLittleEndian<quint32>(p);
}

int32_t s32(const uint8_t* p)
{
    return static_cast<int32_t>(u32(p));
}

float f32(const uint8_t* p)
{
    static_assert(sizeof(float) == sizeof(uint32_t), "floats are IEEE 754 single precision");
    const uint32_t bits = u32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void putU16(uint8_t* p, uint16_t v)
{
    qToLittleEndian<quint16>(v, p);
}

void putU32(uint8_t* p, uint32_t v)
{
    qToLittleEndian<quint32>(v, p);
}

void putF32(uint8_t* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putU32(p, bits);
}

int16_t hundredths(double v)
{
    const int64_t i = clampToRange(std::trunc(v * 100.0), std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max());
    return static_cast<int16_t>(static_cast<uint16_t>(i & 0xFFFF));
}

int32_t roundHalfUp(double v)
{
    const double down = std::floor(v);
    // v - floor(v) is exact, so halves are recognised without the error of floor(v + 0.5).
    const double rounded = v - down >= 0.5 ? down + 1.0 : down;
    return static_cast<int32_t>(clampToRange(rounded, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max()));
}

int saturatedInt(int64_t v)
{
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace vexa::pc::wire
