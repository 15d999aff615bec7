#pragma once

#include "SimTestSupport.h"
#include "sim/responder/SimChecksums.h"

#include <QByteArray>

namespace vexa::pc::sim::test {

// The file content of the transfer tests (as tests/sim/make_expected.py makes it): byte i is
// (7 i + 3) mod 256.
inline QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((7 * i + 3) & 0xFF);
    return bytes;
}

inline QByteArray record(const char* hex)
{
    return QByteArray::fromHex(hex).leftJustified(60, '\0');
}

inline QByteArray le32(uint32_t value)
{
    QByteArray bytes;
    for (int b = 0; b < 4; ++b)
        bytes.append(char(value >> (8 * b)));
    return bytes;
}

inline QByteArray le16(uint16_t value)
{
    return le32(value).left(2);
}

inline QByteArray terminated(const QByteArray& text)
{
    return text + QByteArray(1, '\0');
}

}  // namespace vexa::pc::sim::test
