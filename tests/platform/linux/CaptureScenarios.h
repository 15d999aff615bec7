#pragma once

// What the linux backend's capture is checked with over the emulated uvcvideo
// (tst_linuxcapture) and over the real one in the kernel rig (kalven_rig_player capture): a sink
// that keeps the last frame and the order of the simulated camera's numbered frames, and the
// formats whose frames must arrive unconverted.

#include "platform/Capture.h"
#include "sim/transfer/SimVideoFrames.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>

namespace vexa::pc::test {

struct CaptureFormatRow
{
    const char* name;
    int format;  // platform::Capture::Format
};

inline constexpr CaptureFormatRow kCaptureFormats[] = {
    {"motion JPEG 1280x720", platform::Capture::MotionJpeg1280x720},
    {"YUY2 640x360", platform::Capture::Yuy2_640x360},
};

class CaptureSink : public platform::FrameSink
{
public:
    void onCapturedFrame(const uint8_t* data, size_t length) override
    {
        {
            QMutexLocker locker(&m_mutex);
            m_last = QByteArray(reinterpret_cast<const char*>(data), int(length));
            m_thread = QThread::currentThread();
            if (const std::optional<uint32_t> sequence = sim::SimVideoFrames::sequenceOf(m_last))
                m_sequences << *sequence;
            else
                ++m_unnumbered;
        }
        if (onFrame)
            onFrame();
        ++m_frames;
    }
    int frames() const { return m_frames.load(); }
    QByteArray last() const
    {
        QMutexLocker locker(&m_mutex);
        return m_last;
    }
    QThread* thread() const
    {
        QMutexLocker locker(&m_mutex);
        return m_thread;
    }
    // The sequence numbers of the camera's numbered frames, in the order they arrived.
    QList<uint32_t> sequences() const
    {
        QMutexLocker locker(&m_mutex);
        return m_sequences;
    }
    // Every frame a numbered one and none twice (a frame delivered again or a stale buffer
    // breaks it; frames the driver dropped under load do not), with at least `run` of them one
    // right after another. uvcvideo copies each transfer's data on a workqueue of several
    // threads, so two frames may arrive swapped: that alone breaks nothing.
    bool inOrder(int run) const
    {
        QMutexLocker locker(&m_mutex);
        const QList<uint32_t> seen = m_sequences;
        int longest = seen.isEmpty() ? 0 : 1;
        int current = longest;
        for (int i = 1; i < seen.size(); ++i) {
            current = seen.at(i) == seen.at(i - 1) + 1 ? current + 1 : 1;
            longest = std::max(longest, current);
        }
        const QSet<uint32_t> distinct(seen.begin(), seen.end());
        return m_unnumbered == 0 && distinct.size() == seen.size() && longest >= run;
    }

    std::function<void()> onFrame;

private:
    mutable QMutex m_mutex;
    QByteArray m_last;
    QThread* m_thread = nullptr;
    QList<uint32_t> m_sequences;
    int m_unnumbered = 0;
    std::atomic<int> m_frames{0};
};

}  // namespace vexa::pc::test
