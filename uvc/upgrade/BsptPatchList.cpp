#include "uvc/upgrade/BsptPatchList.h"

#include "comm/Util.h"
#include "package/SegmentPatches.h"
#include "uvc/commands/WireValues.h"
#include "uvc/upgrade/UpgradeSession.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace vexa::pc {

namespace {

constexpr int kRecord = BsptPatchList::kRecordSize;
constexpr int kCrcAt = 60;
// Header fields.
constexpr int kHeaderSizeAt = 4;
constexpr int kTotalSizeAt = 8;
constexpr int kCountAt = 12;
// Entry fields.
constexpr int kIndexAt = 0;
constexpr int kBlobOffsetAt = 4;
constexpr int kBlobSizeAt = 8;
constexpr int kSegStartAt = 12;
constexpr int kSegLengthAt = 16;
constexpr int kMd5At = 20;

uint8_t* at(QByteArray& list, int offset)
{
    return reinterpret_cast<uint8_t*>(list.data()) + offset;
}

uint32_t u32At(const QByteArray& list, int offset)
{
    return wire::u32(reinterpret_cast<const uint8_t*>(list.constData()) + offset);
}

}  // namespace

BsptPatchList::BsptPatchList(UpgradeSession& session)
    : m_session(session)
{
}

QList<uint32_t> BsptPatchList::segmentEnds(const QList<uint32_t>& bounds)
{
    QList<uint32_t> ends;
    uint64_t last = 0;
    for (uint32_t bound : bounds) {
        // A module of size zero ends where the one before it ends: no segment of its own.
        if (bound == last)
            continue;
        while (last + kMaxSegment < bound) {
            last += kMaxSegment;
            ends.append(uint32_t(last));
        }
        ends.append(bound);
        last = bound;
    }
    return ends;
}

bool BsptPatchList::imageSize(const QString& path, qint64& size) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "open " << path << "failed";
        return false;
    }
    size = file.size();
    return true;
}

// Segments must not go backwards and must cover the image exactly, or the patches would read
// past the images or leave part of the camera's flash unpatched. A repeated bound is a module
// of size zero.
bool BsptPatchList::boundsFit(const QList<uint32_t>& bounds, qint64 imageSize) const
{
    uint32_t last = 0;
    for (uint32_t bound : bounds) {
        if (bound < last) {
            qCritical() << "segment bounds not ascending:" << bounds;
            return false;
        }
        last = bound;
    }
    if (qint64(last) != imageSize) {
        qCritical() << "segment bounds end at" << last << "not at the image size" << imageSize;
        return false;
    }
    return true;
}

bool BsptPatchList::bspatchListGenerate(const QString& oldPath, const QString& newPath,
                                        const QString& listPath, const QList<uint32_t>& bounds,
                                        int steps)
{
    const QList<uint32_t> ends = segmentEnds(bounds);
    qint64 oldSize = 0;
    qint64 newSize = 0;
    if (!imageSize(oldPath, oldSize) || !imageSize(newPath, newSize))
        return false;
    if (oldSize != newSize) {
        qCritical() << "length not match" << oldPath << "vs" << newPath;
        return false;
    }
    if (!boundsFit(bounds, newSize))
        return false;

    const int count = ends.size();
    const int headerSize = kRecord + kRecord * count;
    QByteArray list(headerSize, '\0');
    std::memcpy(list.data(), "bspt", 4);
    wire::putU32(at(list, kHeaderSizeAt), uint32_t(headerSize));
    wire::putU32(at(list, kCountAt), uint32_t(count));
    if (!appendPatches(oldPath, newPath, listPath, ends, steps, list))
        return false;
    // A QByteArray stays below 2 GiB: its size always fits the u32 field.
    wire::putU32(at(list, kTotalSizeAt), uint32_t(list.size()));
    putRecordCrc(list, 0);

    QSaveFile file(listPath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCritical() << "open file failed" << listPath << file.errorString();
        return false;
    }
    if (file.write(list) != list.size() || !file.commit()) {
        qCritical() << QStringLiteral("fwrite %1 %2 failed").arg(listPath).arg(list.size());
        return false;
    }
    qInfo() << "generate patch list successfully" << listPath;
    return true;
}

QVector<SegmentPatches::Segment> BsptPatchList::segmentsOf(const QList<uint32_t>& ends,
                                                           const QString& listPath)
{
    QVector<SegmentPatches::Segment> segments;
    uint32_t start = 0;
    for (int k = 0; k < ends.size(); ++k) {
        const QString patchPath = listPath + QStringLiteral(".tmp") + QString::number(k);
        segments.append({start, ends[k] - start, patchPath});
        start = ends[k];
    }
    return segments;
}

// The workers run ahead of the list: after a failure or a cancel, the patches they finished
// are removed with the ones they were making.
bool BsptPatchList::appendPatches(const QString& oldPath, const QString& newPath,
                                  const QString& listPath, const QList<uint32_t>& ends, int steps,
                                  QByteArray& list) const
{
    const QVector<SegmentPatches::Segment> segments = segmentsOf(ends, listPath);
    bool appended = false;
    {
        SegmentPatches patches(oldPath, newPath, segments);
        patches.start(kWorkers);
        appended = collectPatches(patches, segments, listPath, steps, list);
    }
    if (!appended) {
        for (const SegmentPatches::Segment& segment : segments)
            QFile::remove(segment.patchPath);
    }
    return appended;
}

// Appends the patches in segment order as the workers finish them.
bool BsptPatchList::collectPatches(SegmentPatches& patches,
                                   const QVector<SegmentPatches::Segment>& segments,
                                   const QString& listPath, int steps, QByteArray& list) const
{
    const qint64 imageSize = segments.isEmpty() ? 0
                                                : segments.last().start + segments.last().length;
    const qint64 bytesPerStep = steps > 0 ? imageSize / steps : 0;
    const auto cancelled = [this] { return m_session.cancelled(); };
    int nextStep = 1;
    for (int k = 0; k < segments.size(); ++k) {
        const SegmentPatches::Segment& segment = segments[k];
        qInfo() << "bsdiff start" << k << segment.start << segment.length;
        if (m_session.cancelled())
            return false;
        if (!patches.waitFor(k, cancelled)) {
            if (!m_session.cancelled())
                qCritical() << "bsdiff failed" << k << listPath << segment.patchPath;
            return false;
        }
        if (!appendPatch(k, segment, list))
            return false;
        if (steps > 0 && segment.start + segment.length >= nextStep * bytesPerStep) {
            m_session.raiseProgress();
            ++nextStep;
        }
    }
    return true;
}

bool BsptPatchList::appendPatch(int k, const SegmentPatches::Segment& segment,
                                QByteArray& list) const
{
    const QString& tmpPath = segment.patchPath;
    const int entry = kRecord + kRecord * k;
    wire::putU32(at(list, entry + kIndexAt), uint32_t(k));
    wire::putU32(at(list, entry + kSegStartAt), uint32_t(segment.start));
    wire::putU32(at(list, entry + kSegLengthAt), uint32_t(segment.length));
    QFile patch(tmpPath);
    if (!patch.open(QIODevice::ReadOnly)) {
        qCritical() << "open failed" << tmpPath << patch.errorString();
        return false;
    }
    const QByteArray blob = patch.readAll();
    if (blob.size() != patch.size()) {
        qCritical() << "read failed " << tmpPath << patch.errorString();
        return false;
    }
    const QByteArray md5 = Util::md5ForFile(&patch, 0);
    patch.close();
    QFile::remove(tmpPath);
    wire::putU32(at(list, entry + kBlobOffsetAt), uint32_t(list.size()));
    wire::putU32(at(list, entry + kBlobSizeAt), uint32_t(blob.size()));
    std::memcpy(at(list, entry + kMd5At), md5.constData(), size_t(qMin(md5.size(), 16)));
    putRecordCrc(list, entry);
    list.append(blob);
    qInfo() << "bsdiff successfully" << k << u32At(list, entry + kBlobOffsetAt) << blob.size()
            << "total size" << list.size();
    return true;
}

void BsptPatchList::putRecordCrc(QByteArray& list, int offset)
{
    wire::putU32(at(list, offset + kCrcAt), Util::crc32ForBuf(list.constData() + offset, kCrcAt));
}

}  // namespace vexa::pc
