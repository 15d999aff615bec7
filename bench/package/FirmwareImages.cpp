#include "FirmwareImages.h"

namespace vexa::pc::bench {

namespace {

constexpr int kMiB = 1024 * 1024;

class Random
{
public:
    explicit Random(uint64_t seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }
    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return uint32_t(m_state >> 16);
    }

private:
    uint64_t m_state;
};

void fill(QByteArray& image, int from, int size, char value)
{
    std::fill(image.begin() + from, image.begin() + from + size, value);
}

void place(QByteArray& image, int at, const QByteArray& data)
{
    std::copy(data.begin(), data.end(), image.begin() + at);
}

}  // namespace

QByteArray FirmwareImages::code(int size, uint64_t seed)
{
    static const uint8_t kOpcodes[] = {0xE5, 0xE3, 0xEB, 0xE1, 0xE2, 0x1A, 0x0A, 0xE8, 0xE9};
    Random random(seed);
    QByteArray out(size, '\0');
    for (int i = 0; i + 4 <= size; i += 4) {
        const uint32_t r = random.next();
        uint8_t* word = reinterpret_cast<uint8_t*>(out.data() + i);
        if (r % 16 == 0) {  // literal pool entry: an address in a small window
            const uint32_t address = 0x80000000u + (random.next() % 4096) * 4;
            for (int b = 0; b < 4; ++b)
                word[b] = uint8_t(address >> (8 * b));
            continue;
        }
        word[0] = uint8_t(r);
        word[1] = uint8_t((r >> 8) & 0x3F);
        word[2] = uint8_t((r >> 16) & 0x9F);
        word[3] = kOpcodes[(r >> 24) % sizeof kOpcodes];
    }
    return out;
}

// Layout: code 10 MiB | FF 5 MiB | code 6 MiB | FF 3 MiB | code 5 MiB | FF 3 MiB.
// The old image's first padding area carries a small marker every 64 KiB (left behind by a
// previous tool), so that its runs are long but not as long as the new image's.
QByteArray FirmwareImages::oldImage()
{
    QByteArray image(kImageSize, '\xFF');
    place(image, 0, code(10 * kMiB, 1));
    for (int at = 10 * kMiB + 128 * 1024; at < 15 * kMiB; at += 64 * 1024)
        place(image, at, QByteArrayLiteral("\x5A\xA5\x00\x01"));
    place(image, 15 * kMiB, code(6 * kMiB, 2));
    place(image, 24 * kMiB, code(5 * kMiB, 3));
    return image;
}

QByteArray FirmwareImages::newImage(const QByteArray& oldImage)
{
    QByteArray image = oldImage;
    fill(image, 10 * kMiB, 5 * kMiB, '\xFF');
    // The first program grew by 700 KiB: a block inserted in the middle shifts the rest.
    const int grow = 700 * 1024;
    const int insertAt = 4 * kMiB + 123;
    const QByteArray tail = oldImage.mid(insertAt, 10 * kMiB - insertAt);
    place(image, insertAt, code(grow, 4));
    place(image, insertAt + grow, tail);
    // A rewritten region in the second program.
    place(image, 17 * kMiB, code(kMiB, 5));
    // Scattered small edits (patched constants, changed branch targets).
    Random random(6);
    for (int i = 0; i < 2000; ++i) {
        const int at = int(random.next() % uint32_t(kImageSize));
        if (image.at(at) != '\xFF')
            image[at] = char(random.next());
    }
    // The third program shrank; its old end becomes padding.
    fill(image, 28 * kMiB, kMiB, '\xFF');
    return image;
}

}  // namespace vexa::pc::bench
