#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexa::pc::sim {

// The camera's reading of a patch list, the file that patches its whole image segment by
// segment (little-endian):
//   header  ["bspt"][header size u32 = 64 + 64 count][list size u32][count u32][44 zero]
//           [CRC-32 of bytes 0..59]
//   entry k [k u32][patch offset u32][patch size u32][segment start u32][segment length u32]
//           [MD5 of the patch][24 zero][CRC-32 of bytes 0..59]
//   then the binary patches (SimBinaryPatch).
// The segments must follow each other from 0 to the end of the image; each patch turns its
// segment of the image into a segment of the same length.
class SimPatchList
{
public:
    static constexpr int kRecordSize = 64;
    static constexpr int kMaxEntries = 4096;

    // The patched image, or nullopt with the reason in `problem`; `image` stays as it is.
    static std::optional<QByteArray> apply(const QByteArray& image, const QByteArray& list,
                                           QString* problem);
};

}  // namespace vexa::pc::sim
