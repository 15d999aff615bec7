#include "package/VerifyReason.h"

namespace vexa::pc {

QString VerifyReason::crcMismatch(quint32 stored, quint32 computed)
{
    return QStringLiteral("crc32 check failed for package header: %1 vs %2")
        .arg(stored)
        .arg(computed);
}

QString VerifyReason::md5Mismatch(const QByteArray& computed, const uchar (&stored)[16])
{
    const QByteArray storedHex =
        QByteArray(reinterpret_cast<const char*>(stored), int(sizeof stored)).toHex();
    return QStringLiteral("Md5 check failed: %1 vs %2")
        .arg(QString::fromLatin1(computed.toHex()), QString::fromLatin1(storedHex));
}

}  // namespace vexa::pc
