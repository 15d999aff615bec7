#pragma once

#include <QByteArray>
#include <QString>

namespace vexa::pc {

// The texts that package and camera-package verification log when a checksum disagrees, so
// that every check words the same failure the same way.
class VerifyReason
{
public:
    // A header record or module data whose CRC-32 differs: stored vs computed, in decimal.
    static QString crcMismatch(quint32 stored, quint32 computed);
    // Data whose MD5 differs: computed vs stored, in hex; computed is empty when the data could
    // not be read.
    static QString md5Mismatch(const QByteArray& computed, const uchar (&stored)[16]);
};

}  // namespace vexa::pc
