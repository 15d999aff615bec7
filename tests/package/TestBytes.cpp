#include "tests/package/TestBytes.h"

#include <QRandomGenerator>

namespace vexa::pc::test {

QByteArray TestBytes::random(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray out(size, '\0');
    for (char& c : out)
        c = char(generator.generate());
    return out;
}

QByteArray TestBytes::code(int size, quint32 seed)
{
    static const char kOpcodes[] = {'\xE5', '\xE3', '\xEB', '\xE1', '\x1A', '\x0A', '\0'};
    QRandomGenerator generator(seed);
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i) {
        const quint32 r = generator.generate();
        switch (i % 4) {
        case 3:
            out[i] = kOpcodes[r % sizeof kOpcodes];
            break;
        case 2:
            out[i] = char(r & 0x1F);
            break;
        default:
            out[i] = char(r % 5 == 0 ? 0 : r);
        }
    }
    return out;
}

QByteArray TestBytes::edited(const QByteArray& data, int count, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray out = data;
    for (int i = 0; i < count && !out.isEmpty(); ++i) {
        const int at = int(generator.bounded(out.size()));
        out[at] = char(out[at] + 1 + generator.bounded(255));
    }
    return out;
}

}  // namespace vexa::pc::test
