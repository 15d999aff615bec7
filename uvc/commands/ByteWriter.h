#pragma once

#include <cstdint>

namespace vexa::pc {

// Writes little-endian fields one after the other into a caller's buffer. A field that would
// run past the buffer is not written and marks the writer overflowed; the sender then refuses
// the buffer instead of sending a cut record.
class ByteWriter
{
public:
    ByteWriter(uint8_t* buffer, int capacity);
    // An empty payload.
    static ByteWriter none() { return ByteWriter(nullptr, 0); }

    ByteWriter& u8(uint8_t v);
    ByteWriter& u16(uint16_t v);
    ByteWriter& s16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
    ByteWriter& u32(uint32_t v);
    ByteWriter& s32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    ByteWriter& f32(float v);
    ByteWriter& bytes(const void* data, int length);
    ByteWriter& zeros(int count);

    int length() const { return m_length; }
    bool overflowed() const { return m_overflowed; }
    const uint8_t* data() const { return m_buffer; }

private:
    uint8_t* take(int size);

    uint8_t* m_buffer;
    int m_capacity;
    int m_length = 0;
    bool m_overflowed = false;
};

}  // namespace vexa::pc
