#include "tests/package/PatchBody.h"

namespace vexa::pc::test {

namespace {

QByteArray number(qint64 n)
{
    quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    QByteArray out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[i] = char(magnitude >> (8 * i));
    if (n < 0)
        out[7] = char(out[7] | 0x80);
    return out;
}

qint64 readNumber(const QByteArray& data, int at)
{
    quint64 magnitude = 0;
    for (int i = 7; i >= 0; --i)
        magnitude = (magnitude << 8) | quint8(data[at + i]);
    const bool negative = magnitude >> 63;
    magnitude &= ~(quint64(1) << 63);
    return negative ? -qint64(magnitude) : qint64(magnitude);
}

}  // namespace

QByteArray PatchBody::control(qint64 x, qint64 y, qint64 z)
{
    return number(x) + number(y) + number(z);
}

QList<PatchBody::Record> PatchBody::parse(const QByteArray& body)
{
    QList<Record> records;
    int at = 0;
    while (body.size() - at >= 24) {
        const qint64 x = readNumber(body, at);
        const qint64 y = readNumber(body, at + 8);
        Record record;
        record.seek = readNumber(body, at + 16);
        at += 24;
        if (x < 0 || y < 0 || x + y > body.size() - at)
            break;
        record.diff = body.mid(at, int(x));
        record.extra = body.mid(at + int(x), int(y));
        at += int(x + y);
        records.append(record);
    }
    return records;
}

QByteArray PatchBody::apply(const QByteArray& oldData, const QByteArray& body, qint64 newSize)
{
    QByteArray out;
    qint64 oldPos = 0;
    for (const Record& record : parse(body)) {
        for (int i = 0; i < record.diff.size(); ++i) {
            const qint64 from = oldPos + i;
            const char base = from >= 0 && from < oldData.size() ? oldData[int(from)] : '\0';
            out.append(char(record.diff[i] + base));
        }
        out.append(record.extra);
        oldPos += record.diff.size() + record.seek;
    }
    return out.size() == newSize ? out : QByteArray("invalid");
}

}  // namespace vexa::pc::test
