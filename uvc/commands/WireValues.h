#pragma once

#include <cstdint>

namespace vexa::pc::wire {

// Little-endian values of command payloads and control transfers. Callers check the buffer's
// length before every read.
uint16_t u16(const uint8_t* p);
int16_t s16(const uint8_t* p);
uint32_t u32(const uint8_t* p);
int32_t s32(const uint8_t* p);
float f32(const uint8_t* p);

void putU16(uint8_t* p, uint16_t v);
void putU32(uint8_t* p, uint32_t v);
void putF32(uint8_t* p, float v);

// v x 100 truncated toward zero, of which the low 16 bits go on the wire (speeds in hundredths).
// Values beyond the int range saturate and NaN gives 0: a C++ conversion of those is undefined.
int16_t hundredths(double v);

// The nearest integer, a half rounded toward positive infinity (2.5 gives 3, -2.5 gives -2),
// saturated to the 32-bit range; NaN gives 0.
int32_t roundHalfUp(double v);

// A 64-bit value limited to the int range.
int saturatedInt(int64_t v);

}  // namespace vexa::pc::wire
