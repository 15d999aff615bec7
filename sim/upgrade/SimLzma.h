#pragma once

#include <QByteArray>

#include <optional>

namespace vexa::pc::sim {

// The camera's decompression of the two LZMA files it is handed:
//   "lzma" upload file  ["lzma"][LZMA2 dictionary property byte][uncompressed size u32 LE]
//                       [raw LZMA2 stream ending with its end byte]
//   ".lzma" file        what the camera's `lzma -d` takes: 5 property bytes, the uncompressed
//                       size as u64 LE (all bits set: unknown, end mark instead), LZMA1 data
// Both refuse output beyond `maxSize`, a stream that does not end where the file ends and an
// uncompressed size that does not match.
class SimLzma
{
public:
    static std::optional<QByteArray> decodeUploadFile(const QByteArray& file, int maxSize);
    static std::optional<QByteArray> decodeAloneFile(const QByteArray& file, int maxSize);
    static bool isUploadFile(const QByteArray& file);
};

}  // namespace vexa::pc::sim
