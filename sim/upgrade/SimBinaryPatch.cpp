#include "sim/upgrade/SimBinaryPatch.h"

#include "sim/SimBytes.h"

#include <bzlib.h>

#include <cstring>

namespace vexa::pc::sim {

namespace {

constexpr char kMagic[] = "ENDSLEY/BSDIFF43";
constexpr int kMagicSize = 16;
// Far beyond any image, yet adding a few of these cannot overflow.
constexpr int64_t kFarAway = int64_t{1} << 48;

// Reads the bzip2 body exactly as the records ask for it.
class BodyReader
{
public:
    // Reads `length` bytes from `at`, which must outlive the reader.
    BodyReader(const char* at, int length)
    {
        m_ok = BZ2_bzDecompressInit(&m_stream, 0, 0) == BZ_OK;
        m_stream.next_in = const_cast<char*>(at);
        m_stream.avail_in = static_cast<unsigned>(length);
    }
    ~BodyReader() { BZ2_bzDecompressEnd(&m_stream); }
    BodyReader(const BodyReader&) = delete;
    BodyReader& operator=(const BodyReader&) = delete;

    // True only when exactly `length` bytes came.
    bool read(char* out, int64_t length)
    {
        while (m_ok && length > 0) {
            const unsigned piece = static_cast<unsigned>(std::min<int64_t>(length, 1 << 30));
            m_stream.next_out = out;
            m_stream.avail_out = piece;
            const int ret = BZ2_bzDecompress(&m_stream);
            const unsigned got = piece - m_stream.avail_out;
            out += got;
            length -= got;
            if (ret == BZ_STREAM_END)
                m_ended = true;
            else if (ret != BZ_OK)
                m_ok = false;
            // bzip2 may take in a whole block before it gives anything out: only a second
            // empty call with no input left means the body has run dry.
            m_idleCalls = got == 0 && m_stream.avail_in == 0 ? m_idleCalls + 1 : 0;
            if (length > 0 && (m_ended || m_idleCalls > 1))
                m_ok = false;
        }
        return m_ok;
    }

private:
    bz_stream m_stream{};
    bool m_ok = false;
    bool m_ended = false;
    int m_idleCalls = 0;
};

std::optional<QByteArray> fail(QString* problem, const QString& reason)
{
    if (problem != nullptr)
        *problem = reason;
    return std::nullopt;
}

}  // namespace

int64_t SimBinaryPatch::number(const uint8_t* bytes)
{
    uint64_t magnitude = 0;
    for (int b = 6; b >= 0; --b)
        magnitude = (magnitude << 8) | bytes[b];
    magnitude |= uint64_t{bytes[7] & 0x7Fu} << 56;
    const int64_t value = static_cast<int64_t>(magnitude);
    return (bytes[7] & 0x80) != 0 ? -value : value;
}

std::optional<QByteArray> SimBinaryPatch::apply(const QByteArray& oldData, const QByteArray& patch,
                                                int maxNewSize, QString* problem)
{
    if (patch.size() < kHeaderSize || std::memcmp(patch.constData(), kMagic, kMagicSize) != 0)
        return fail(problem, QStringLiteral("not a binary patch"));
    const int64_t newSize = number(simBytes(patch) + kMagicSize);
    if (newSize < 0 || newSize > maxNewSize)
        return fail(problem, QStringLiteral("new size %1 out of range").arg(newSize));
    QByteArray result(static_cast<int>(newSize), '\0');
    BodyReader body(patch.constData() + kHeaderSize, patch.size() - kHeaderSize);
    const int64_t oldSize = oldData.size();
    int64_t oldPos = 0;
    int64_t newPos = 0;
    while (newPos < newSize) {
        uint8_t control[24];
        if (!body.read(reinterpret_cast<char*>(control), sizeof control))
            return fail(problem, QStringLiteral("record cut short at %1").arg(newPos));
        const int64_t x = number(control);
        const int64_t y = number(control + 8);
        const int64_t z = number(control + 16);
        if (x < 0 || y < 0 || x > newSize - newPos || y > newSize - newPos - x)
            return fail(problem, QStringLiteral("record at %1 runs past the new data").arg(newPos));
        if (z < -kFarAway || z > kFarAway || oldPos < -kFarAway || oldPos > kFarAway)
            return fail(
                problem,
                QStringLiteral("record at %1 moves the old position out of reach").arg(newPos));
        char* out = result.data() + newPos;
        if (!body.read(out, x))
            return fail(problem, QStringLiteral("diff bytes cut short at %1").arg(newPos));
        for (int64_t i = 0; i < x; ++i) {
            const int64_t from = oldPos + i;
            if (from >= 0 && from < oldSize)
                out[i] = static_cast<char>(out[i] + oldData.at(static_cast<int>(from)));
        }
        if (!body.read(out + x, y))
            return fail(problem, QStringLiteral("extra bytes cut short at %1").arg(newPos));
        newPos += x + y;
        oldPos += x + z;
    }
    return result;
}

}  // namespace vexa::pc::sim
