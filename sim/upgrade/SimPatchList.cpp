#include "sim/upgrade/SimPatchList.h"

#include "sim/SimBytes.h"
#include "sim/responder/SimChecksums.h"
#include "sim/upgrade/SimBinaryPatch.h"

#include <QCryptographicHash>

namespace vexa::pc::sim {

namespace {

constexpr int kCrcOffset = 60;

struct Entry
{
    uint32_t index;
    uint32_t blobOffset;
    uint32_t blobSize;
    uint32_t segStart;
    uint32_t segLength;
    QByteArray md5;
};

bool recordCrcHolds(const uint8_t* record)
{
    return SimChecksums::crc32(record, kCrcOffset) == simGetLe32(record + kCrcOffset);
}

Entry entryAt(const uint8_t* record)
{
    return {simGetLe32(record),      simGetLe32(record + 4),
            simGetLe32(record + 8),  simGetLe32(record + 12),
            simGetLe32(record + 16), QByteArray(reinterpret_cast<const char*>(record + 20), 16)};
}

std::optional<QByteArray> fail(QString* problem, const QString& reason)
{
    if (problem != nullptr)
        *problem = reason;
    return std::nullopt;
}

// The header's count, once the header holds together; 0 when it does not.
uint32_t checkedCount(const QByteArray& list, QString* problem)
{
    const uint8_t* bytes = simBytes(list);
    if (list.size() < SimPatchList::kRecordSize || !list.startsWith("bspt")
        || !recordCrcHolds(bytes)) {
        fail(problem, QStringLiteral("patch list header damaged"));
        return 0;
    }
    const uint32_t count = simGetLe32(bytes + 12);
    const bool sized = count >= 1 && count <= SimPatchList::kMaxEntries
                       && simGetLe32(bytes + 4) == SimPatchList::kRecordSize * (count + 1)
                       && simGetLe32(bytes + 4) <= static_cast<uint32_t>(list.size())
                       && simGetLe32(bytes + 8) == static_cast<uint32_t>(list.size());
    if (!sized) {
        fail(problem, QStringLiteral("patch list sizes do not match the file"));
        return 0;
    }
    return count;
}

}  // namespace

std::optional<QByteArray> SimPatchList::apply(const QByteArray& image, const QByteArray& list,
                                              QString* problem)
{
    const uint32_t count = checkedCount(list, problem);
    if (count == 0)
        return std::nullopt;
    const uint32_t headerSize = kRecordSize * (count + 1);
    const uint64_t listSize = static_cast<uint64_t>(list.size());
    QByteArray result;
    result.reserve(image.size());
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* record = simBytes(list) + kRecordSize * (k + 1);
        const Entry entry = entryAt(record);
        if (!recordCrcHolds(record) || entry.index != k)
            return fail(problem, QStringLiteral("entry %1 damaged").arg(k));
        if (entry.blobOffset < headerSize || uint64_t{entry.blobOffset} + entry.blobSize > listSize)
            return fail(problem, QStringLiteral("patch %1 lies outside the list").arg(k));
        if (entry.segStart != static_cast<uint32_t>(result.size()) || entry.segLength == 0
            || uint64_t{entry.segStart} + entry.segLength > static_cast<uint64_t>(image.size()))
            return fail(problem, QStringLiteral("segment %1 does not follow on").arg(k));
        const QByteArray patch = list.mid(static_cast<int>(entry.blobOffset),
                                          static_cast<int>(entry.blobSize));
        if (QCryptographicHash::hash(patch, QCryptographicHash::Md5) != entry.md5)
            return fail(problem, QStringLiteral("patch %1 fails its MD5").arg(k));
        const QByteArray old = image.mid(static_cast<int>(entry.segStart),
                                         static_cast<int>(entry.segLength));
        QString reason;
        const auto segment = SimBinaryPatch::apply(old, patch, static_cast<int>(entry.segLength),
                                                   &reason);
        if (!segment || segment->size() != old.size())
            return fail(problem, QStringLiteral("patch %1: %2")
                                     .arg(k)
                                     .arg(segment ? QStringLiteral("wrong length") : reason));
        result += *segment;
    }
    if (result.size() != image.size())
        return fail(
            problem,
            QStringLiteral("segments end at %1 of %2").arg(result.size()).arg(image.size()));
    return result;
}

}  // namespace vexa::pc::sim
