#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace vexa::pc::fuzz {

// The fuzzer's bytes read front to back as small fields; reads past the end give zeros and
// empty arrays, so a target never has to check the length itself.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    uint8_t u8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t u16()
    {
        const uint16_t low = u8();
        return uint16_t(low | u8() << 8);
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(u8()) << (8 * i);
        return v;
    }
    // Up to `count` bytes, fewer at the end of the input.
    QByteArray bytes(size_t count)
    {
        const size_t n = count < remaining() ? count : remaining();
        const QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), int(n));
        m_pos += n;
        return out;
    }
    QByteArray rest() { return bytes(remaining()); }
    size_t remaining() const { return m_size - m_pos; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace vexa::pc::fuzz
