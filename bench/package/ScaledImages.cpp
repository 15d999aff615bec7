#include "ScaledImages.h"

#include "FirmwareImages.h"

#include <algorithm>

namespace vexa::pc::bench {

namespace {

constexpr int kKiB = 1024;

void place(QByteArray& image, int at, const QByteArray& data)
{
    std::copy(data.begin(), data.end(), image.begin() + at);
}

void pad(QByteArray& image, int from, int size)
{
    std::fill(image.begin() + from, image.begin() + from + size, '\xFF');
}

// The edits' places and values: a small generator of its own, so that the images do not
// depend on how FirmwareImages draws its numbers.
uint32_t nextRandom(uint64_t& state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return uint32_t(state >> 16);
}

}  // namespace

// Layout: code 2560 KiB | FF 1280 KiB | code 1536 KiB | FF 768 KiB | code 1280 KiB | FF 768 KiB.
ScaledImages::Pair ScaledImages::unit(int index)
{
    const uint64_t seed = 1000 + 10 * uint64_t(index);
    Pair pair;
    QByteArray& old = pair.oldImage;
    old = QByteArray(kUnit, '\xFF');
    place(old, 0, FirmwareImages::code(2560 * kKiB, seed + 1));
    for (int at = 2560 * kKiB + 128 * kKiB; at < 3840 * kKiB; at += 64 * kKiB)
        place(old, at, QByteArrayLiteral("\x5A\xA5\x00\x01"));
    place(old, 3840 * kKiB, FirmwareImages::code(1536 * kKiB, seed + 2));
    place(old, 6144 * kKiB, FirmwareImages::code(1280 * kKiB, seed + 3));

    QByteArray& image = pair.newImage;
    image = old;
    pad(image, 2560 * kKiB, 1280 * kKiB);
    const int grow = 175 * kKiB;
    const int insertAt = 1024 * kKiB + 123;
    place(image, insertAt + grow, old.mid(insertAt, 2560 * kKiB - insertAt));
    place(image, insertAt, FirmwareImages::code(grow, seed + 4));
    place(image, 4352 * kKiB, FirmwareImages::code(256 * kKiB, seed + 5));
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 6;
    for (int i = 0; i < 500; ++i) {
        const int at = int(nextRandom(state) % uint32_t(kUnit));
        if (image.at(at) != '\xFF')
            image[at] = char(nextRandom(state));
    }
    pad(image, 7168 * kKiB, 256 * kKiB);
    return pair;
}

ScaledImages::Pair ScaledImages::pair(int units)
{
    Pair pair;
    pair.oldImage.reserve(units * kUnit);
    pair.newImage.reserve(units * kUnit);
    for (int i = 0; i < units; ++i) {
        const Pair one = unit(i);
        pair.oldImage += one.oldImage;
        pair.newImage += one.newImage;
    }
    return pair;
}

}  // namespace vexa::pc::bench
