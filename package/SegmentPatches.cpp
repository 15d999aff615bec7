#include "package/SegmentPatches.h"

#include "package/UpgradePkgPatch.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>

namespace vexa::pc {

namespace {

// How often a wait looks at the job's cancellation.
constexpr unsigned long kCancelPollMs = 50;

}  // namespace

SegmentPatches::SegmentPatches(const QString& oldPath, const QString& newPath,
                               QVector<Segment> segments)
    : m_oldPath(oldPath)
    , m_newPath(newPath)
    , m_segments(std::move(segments))
    , m_states(m_segments.size(), State::Pending)
{
}

SegmentPatches::~SegmentPatches()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
    }
    for (std::thread& worker : m_workers)
        worker.join();
}

void SegmentPatches::start(int workers)
{
    const int count = std::min(workers, int(m_segments.size()));
    for (int i = 0; i < count; ++i)
        m_workers.emplace_back([this] { work(); });
}

bool SegmentPatches::waitFor(int k, const std::function<bool()>& cancelled)
{
    QMutexLocker lock(&m_mutex);
    while (m_states[k] == State::Pending) {
        // A segment no worker will take any more (the list was given up) never comes.
        if (cancelled() || (m_stopping && k >= m_next)) {
            m_stopping = true;
            return false;
        }
        m_changed.wait(&m_mutex, kCancelPollMs);
    }
    return m_states[k] == State::Written;
}

void SegmentPatches::work()
{
    QMutexLocker lock(&m_mutex);
    while (!m_stopping && m_next < m_segments.size()) {
        const int k = m_next++;
        lock.unlock();
        const bool written = makePatch(m_segments[k]);
        lock.relock();
        m_states[k] = written ? State::Written : State::Failed;
        // After a failure the list is given up: the remaining segments are not worth making.
        m_stopping = m_stopping || !written;
        m_changed.wakeAll();
    }
}

bool SegmentPatches::makePatch(const Segment& segment) const
{
    QByteArray oldBytes;
    QByteArray newBytes;
    if (!readSegment(m_oldPath, segment, oldBytes) || !readSegment(m_newPath, segment, newBytes))
        return false;
    return UpgradePkgPatch::generatePatchFile(
               reinterpret_cast<const uint8_t*>(oldBytes.constData()), oldBytes.size(),
               reinterpret_cast<const uint8_t*>(newBytes.constData()), newBytes.size(),
               segment.patchPath)
           == 0;
}

bool SegmentPatches::readSegment(const QString& path, const Segment& segment, QByteArray& out) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(segment.start)) {
        qCritical() << "open " << path << "failed";
        return false;
    }
    out = file.read(segment.length);
    if (out.size() != segment.length) {
        qCritical() << "read" << path << "failed at" << segment.start << file.errorString();
        return false;
    }
    return true;
}

}  // namespace vexa::pc
