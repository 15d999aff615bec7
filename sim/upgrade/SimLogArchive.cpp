#include "sim/upgrade/SimLogArchive.h"

#include "sim/SimBytes.h"
#include "sim/responder/SimChecksums.h"

#include <array>
#include <cstring>

namespace vexa::pc::sim {

namespace {

constexpr int kBlock = 512;
constexpr int kStoredBlockMax = 65535;

// A NUL-terminated octal field of `width` bytes.
void putOctal(char* field, int width, uint64_t value)
{
    const QByteArray digits =
        QByteArray::number(static_cast<qulonglong>(value), 8).rightJustified(width - 1, '0');
    std::memcpy(field, digits.constData(), static_cast<size_t>(width - 1));
    field[width - 1] = '\0';
}

// Filled in an array, not a QByteArray: GCC cannot tell that the QByteArray is never Qt's shared
// empty one and warns of writes past its end.
QByteArray tarHeader(const QByteArray& name, int size)
{
    std::array<char, kBlock> header{};
    char* h = header.data();
    std::memcpy(h, name.constData(), static_cast<size_t>(std::min(name.size(), 99)));
    putOctal(h + 100, 8, 0644);
    putOctal(h + 108, 8, 0);
    putOctal(h + 116, 8, 0);
    putOctal(h + 124, 12, static_cast<uint64_t>(size));
    putOctal(h + 136, 12, 0);
    h[156] = '0';
    std::memcpy(h + 257, "ustar", 6);
    std::memcpy(h + 263, "00", 2);
    // The checksum counts its own field as eight blanks.
    std::memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : header)
        sum += static_cast<uint8_t>(c);
    putOctal(h + 148, 7, sum);
    h[155] = ' ';
    return QByteArray(h, kBlock);
}

}  // namespace

QByteArray SimLogArchive::build(const QList<Entry>& files)
{
    return gzipStored(tar(files));
}

QByteArray SimLogArchive::tar(const QList<Entry>& files)
{
    QByteArray out;
    for (const Entry& file : files) {
        out += tarHeader(file.first, file.second.size());
        out += file.second;
        out += QByteArray((kBlock - file.second.size() % kBlock) % kBlock, '\0');
    }
    return out + QByteArray(2 * kBlock, '\0');
}

QByteArray SimLogArchive::gzipStored(const QByteArray& data)
{
    QByteArray out = QByteArray::fromHex("1f8b08000000000000ff");
    int offset = 0;
    do {
        const int length = std::min(kStoredBlockMax, data.size() - offset);
        const bool last = offset + length == data.size();
        out.append(static_cast<char>(last ? 1 : 0));
        simAppendLe(out, static_cast<uint32_t>(length), 2);
        simAppendLe(out, static_cast<uint32_t>(~length & 0xFFFF), 2);
        out.append(data.constData() + offset, length);
        offset += length;
    } while (offset < data.size());
    simAppendLe(out, SimChecksums::crc32(simBytes(data), static_cast<size_t>(data.size())), 4);
    simAppendLe(out, static_cast<uint32_t>(data.size()), 4);
    return out;
}

}  // namespace vexa::pc::sim
