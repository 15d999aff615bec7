#pragma once

#include <QByteArray>

namespace vexa::pc::test {

// Deterministic test data.
class TestBytes
{
public:
    // Uniformly random bytes.
    static QByteArray random(int size, quint32 seed);
    // Bytes that look like machine code: frequent opcode bytes, small immediates, zero bytes.
    static QByteArray code(int size, quint32 seed);
    // data with count single bytes changed at random places.
    static QByteArray edited(const QByteArray& data, int count, quint32 seed);
};

}  // namespace vexa::pc::test
