#pragma once

#include "package/SegmentPatches.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace vexa::pc {

class UpgradeSession;

// The "bspt" patch list that turns the camera's whole flash image into a package, segment by
// segment (little-endian):
//   header (64 bytes)  "bspt" | header size u32 (64 + 64 x count) | total size u32 | count u32 |
//                      44 zero bytes | CRC-32 of bytes 0..59
//   entry k (64 bytes) k u32 | patch offset u32 | patch size u32 | segment start u32 |
//                      segment length u32 | MD5 of the patch (16) | 24 zero bytes |
//                      CRC-32 of bytes 0..59
//   then the binary patches in entry order, the first at the header size.
// Segments follow the module bounds of the patch head, none longer than 8 MiB, so that each
// patch is made from a bounded amount of data; kWorkers threads make them side by side. Runs
// on the job's worker.
class BsptPatchList
{
public:
    static constexpr uint32_t kMaxSegment = 8u << 20;
    static constexpr int kRecordSize = 64;
    // Two workers keep the peak memory near 150 MB (about 70 MB each).
    static constexpr int kWorkers = 2;

    explicit BsptPatchList(UpgradeSession& session);

    // The ends of the segments for ascending module bounds (the last one the image size); a
    // bound equal to the one before it (a module of size zero) adds no segment.
    static QList<uint32_t> segmentEnds(const QList<uint32_t>& bounds);

    // Writes the list that turns the file oldPath into the file newPath; `steps` > 0 spreads
    // that many progress increments over the segments.
    bool bspatchListGenerate(const QString& oldPath, const QString& newPath,
                             const QString& listPath, const QList<uint32_t>& bounds, int steps);

private:
    bool imageSize(const QString& path, qint64& size) const;
    bool boundsFit(const QList<uint32_t>& bounds, qint64 imageSize) const;
    static QVector<SegmentPatches::Segment> segmentsOf(const QList<uint32_t>& ends,
                                                       const QString& listPath);
    bool appendPatches(const QString& oldPath, const QString& newPath, const QString& listPath,
                       const QList<uint32_t>& ends, int steps, QByteArray& list) const;
    bool collectPatches(SegmentPatches& patches, const QVector<SegmentPatches::Segment>& segments,
                        const QString& listPath, int steps, QByteArray& list) const;
    bool appendPatch(int k, const SegmentPatches::Segment& segment, QByteArray& list) const;
    static void putRecordCrc(QByteArray& list, int at);

    UpgradeSession& m_session;
};

}  // namespace vexa::pc
