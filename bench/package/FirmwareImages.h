#pragma once

#include <QByteArray>

#include <cstdint>

namespace vexa::pc::bench {

// Deterministic firmware-like flash images: code-like words (a few frequent opcode bytes,
// small immediates, repeated literal pools), areas of 0xFF padding, and in the new image an
// updated region, scattered small edits and code that grew into the padding.
class FirmwareImages
{
public:
    static constexpr int kImageSize = 32 * 1024 * 1024;

    static QByteArray oldImage();
    static QByteArray newImage(const QByteArray& oldImage);
    // Code-like bytes of the given size (used for module data of test packages as well).
    static QByteArray code(int size, uint64_t seed);
};

}  // namespace vexa::pc::bench
