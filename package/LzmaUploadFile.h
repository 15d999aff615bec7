#pragma once

#include <QByteArray>

namespace vexa::pc {

// The "lzma" upload file: the bytes "lzma", the LZMA2 property byte, the uncompressed size
// (unsigned 32-bit little-endian), then the raw LZMA2 stream.
class LzmaUploadFile
{
public:
    static constexpr int kHeadSize = 9;
    static constexpr int kLevel = 5;

    static QByteArray head(uchar prop, quint32 size);
    // The whole upload file of data, compressed at kLevel; an LZMA result code (0 success).
    static int build(const QByteArray& data, QByteArray* file);
};

}  // namespace vexa::pc
