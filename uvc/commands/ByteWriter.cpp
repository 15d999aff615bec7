#include "uvc/commands/ByteWriter.h"

#include "uvc/commands/WireValues.h"

#include <cstring>

namespace vexa::pc {

ByteWriter::ByteWriter(uint8_t* buffer, int capacity)
    : m_buffer(buffer)
    , m_capacity(capacity)
{
}

uint8_t* ByteWriter::take(int size)
{
    if (m_overflowed || size < 0 || size > m_capacity - m_length) {
        m_overflowed = true;
        return nullptr;
    }
    uint8_t* at = m_buffer + m_length;
    m_length += size;
    return at;
}

ByteWriter& ByteWriter::u8(uint8_t v)
{
    if (uint8_t* p = take(1))
        *p = v;
    return *this;
}

ByteWriter& ByteWriter::u16(uint16_t v)
{
    if (uint8_t* p = take(2))
        wire::putU16(p, v);
    return *this;
}

ByteWriter& ByteWriter::u32(uint32_t v)
{
    if (uint8_t* p = take(4))
        wire::putU32(p, v);
    return *this;
}

ByteWriter& ByteWriter::f32(float v)
{
    if (uint8_t* p = take(4))
        wire::putF32(p, v);
    return *this;
}

ByteWriter& ByteWriter::bytes(const void* data, int length)
{
    if (uint8_t* p = take(length)) {
        if (length > 0)
            std::memcpy(p, data, static_cast<size_t>(length));
    }
    return *this;
}

ByteWriter& ByteWriter::zeros(int count)
{
    if (uint8_t* p = take(count)) {
        if (count > 0)
            std::memset(p, 0, static_cast<size_t>(count));
    }
    return *this;
}

}  // namespace vexa::pc
