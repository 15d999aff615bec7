#pragma once

#include <QMutex>
#include <QString>
#include <QVector>
#include <QWaitCondition>

#include <functional>
#include <thread>
#include <vector>

namespace vexa::pc {

// Makes the binary patches of the segments of two images of the same size on worker threads,
// each worker reading only the segment it works on from the two files, and hands them over in
// segment order. A worker holds about 70 MB while it runs (both segments, the suffix index and
// the compressor), so the number of workers bounds the memory as well as the time.
class SegmentPatches
{
public:
    struct Segment
    {
        qint64 start = 0;
        qint64 length = 0;
        QString patchPath;  // written by UpgradePkgPatch::generatePatchFile
    };

    SegmentPatches(const QString& oldPath, const QString& newPath, QVector<Segment> segments);
    // Takes no further segment and waits for the ones in progress.
    ~SegmentPatches();
    SegmentPatches(const SegmentPatches&) = delete;
    SegmentPatches& operator=(const SegmentPatches&) = delete;

    void start(int workers);

    // Waits until the patch of segment k is written: true when it is, false when it failed
    // (logged) or when `cancelled` turned true while waiting (checked every few milliseconds).
    bool waitFor(int k, const std::function<bool()>& cancelled);

private:
    enum class State { Pending, Written, Failed };

    void work();
    bool makePatch(const Segment& segment) const;
    bool readSegment(const QString& path, const Segment& segment, QByteArray& out) const;

    const QString m_oldPath;
    const QString m_newPath;
    const QVector<Segment> m_segments;
    std::vector<std::thread> m_workers;

    QMutex m_mutex;
    QWaitCondition m_changed;
    QVector<State> m_states;  // by segment, guarded by m_mutex
    int m_next = 0;           // next segment to take, guarded by m_mutex
    bool m_stopping = false;  // guarded by m_mutex
};

}  // namespace vexa::pc
