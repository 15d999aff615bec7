#include "package/LzmaUploadFile.h"

#include "package/Lzma.h"

#include <QtEndian>

namespace vexa::pc {

QByteArray LzmaUploadFile::head(uchar prop, quint32 size)
{
    QByteArray out("lzma");
    out.append(char(prop));
    char sizeBytes[4];
    qToLittleEndian<quint32>(size, sizeBytes);
    out.append(sizeBytes, 4);
    return out;
}

int LzmaUploadFile::build(const QByteArray& data, QByteArray* file)
{
    if (!file)
        return LZMA::kErrorParam;
    QByteArray stream;
    uchar prop = 0;
    const int code = LZMA::encode2(data, &stream, &prop, kLevel);
    if (code != LZMA::kOk)
        return code;
    *file = head(prop, quint32(data.size())) + stream;
    return LZMA::kOk;
}

}  // namespace vexa::pc
