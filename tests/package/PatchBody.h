#pragma once

#include <QByteArray>
#include <QList>

namespace vexa::pc::test {

// The test's own reading of the uncompressed records of a patch body, independent of the
// routines under test: three 8-byte sign-magnitude numbers x, y, z, x diff bytes, y extra
// bytes; new advances by x + y, old by x + z.
class PatchBody
{
public:
    struct Record
    {
        QByteArray diff;
        QByteArray extra;
        qint64 seek = 0;
    };

    static QByteArray control(qint64 x, qint64 y, qint64 z);
    // The records of a body; parsing stops at the first incomplete record.
    static QList<Record> parse(const QByteArray& body);
    // The new data the records give from oldData; "invalid" when they do not give exactly
    // newSize bytes.
    static QByteArray apply(const QByteArray& oldData, const QByteArray& body, qint64 newSize);
};

}  // namespace vexa::pc::test
