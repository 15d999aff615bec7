#pragma once

#include "package/RangeDigests.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace vexa::pc {

// The checks of one verification in the order they run. They are planned while the headers
// are read, before any data is digested, and judged after one pass over the file has
// computed every digest they compare: the first check that fails gives the reasons, and the
// checks after it count for nothing, exactly as if the verification had stopped there.
class CheckSequence
{
public:
    // A check that failed while the headers were read; nothing can be planned after it.
    void fail(const QStringList& reasons);
    // The MD5 of length bytes from offset must equal stored.
    void expectMd5(RangeDigests& digests, qint64 offset, qint64 length, const uchar (&stored)[16]);
    // The CRC-32 of length bytes from offset must equal stored.
    void expectCrc32(RangeDigests& digests, qint64 offset, qint64 length, quint32 stored);
    // A failure is planned: the checks after it would never run.
    bool stopped() const;
    // The reasons of the first failing check, with the digests of the pass; empty when every
    // check passes.
    QStringList firstFailure(const RangeDigests& digests) const;

private:
    struct Check
    {
        QStringList failure;  // a planned failure, or empty for a comparison
        RangeDigests::Kind kind = RangeDigests::Kind::Md5;
        RangeDigests::Handle digest = -1;
        uchar storedMd5[16]{};
        quint32 storedCrc = 0;
    };

    QStringList judge(const Check& check, const RangeDigests& digests) const;

    QList<Check> m_checks;
};

}  // namespace vexa::pc
