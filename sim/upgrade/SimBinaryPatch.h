#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexa::pc::sim {

// The camera's own applier of binary patches:
//   ["ENDSLEY/BSDIFF43"][new size, 8-byte signed magnitude][one bzip2 stream of records]
// a record being three such numbers x, y, z, then x bytes added to the old data at the old
// position, then y bytes taken as they are; the new position moves by x + y, the old one by
// x + z. Old bytes outside the old data add nothing. Every length is checked against what is
// left of the new data before anything is written.
class SimBinaryPatch
{
public:
    static constexpr int kHeaderSize = 24;

    // The new data, or nullopt with the reason in `problem`.
    static std::optional<QByteArray> apply(const QByteArray& oldData, const QByteArray& patch,
                                           int maxNewSize, QString* problem);
    // The sign-and-magnitude number of 8 bytes: bit 7 of the last byte is the sign.
    static int64_t number(const uint8_t* bytes);
};

}  // namespace vexa::pc::sim
