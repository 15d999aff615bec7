#include "package/CheckSequence.h"

#include "package/VerifyReason.h"

#include <cstring>

namespace vexa::pc {

void CheckSequence::fail(const QStringList& reasons)
{
    Check check;
    check.failure = reasons;
    m_checks.append(check);
}

void CheckSequence::expectMd5(RangeDigests& digests, qint64 offset, qint64 length,
                              const uchar (&stored)[16])
{
    Check check;
    check.kind = RangeDigests::Kind::Md5;
    check.digest = digests.add(check.kind, offset, length);
    std::memcpy(check.storedMd5, stored, sizeof stored);
    m_checks.append(check);
}

void CheckSequence::expectCrc32(RangeDigests& digests, qint64 offset, qint64 length, quint32 stored)
{
    Check check;
    check.kind = RangeDigests::Kind::Crc32;
    check.digest = digests.add(check.kind, offset, length);
    check.storedCrc = stored;
    m_checks.append(check);
}

bool CheckSequence::stopped() const
{
    return !m_checks.isEmpty() && !m_checks.constLast().failure.isEmpty();
}

QStringList CheckSequence::firstFailure(const RangeDigests& digests) const
{
    for (const Check& check : m_checks) {
        QStringList reasons = judge(check, digests);
        if (!reasons.isEmpty())
            return reasons;
    }
    return {};
}

QStringList CheckSequence::judge(const Check& check, const RangeDigests& digests) const
{
    if (!check.failure.isEmpty())
        return check.failure;
    if (check.kind == RangeDigests::Kind::Crc32) {
        bool ok = false;
        const quint32 computed = digests.crc32(check.digest, &ok);
        if (ok && computed == check.storedCrc)
            return {};
        return {VerifyReason::crcMismatch(check.storedCrc, computed)};
    }
    const QByteArray computed = digests.md5(check.digest);
    if (computed.size() == 16 && std::memcmp(computed.constData(), check.storedMd5, 16) == 0)
        return {};
    return {VerifyReason::md5Mismatch(computed, check.storedMd5)};
}

}  // namespace vexa::pc
