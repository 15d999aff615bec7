#pragma once

// What the linux backend's capture is checked with over the emulated uvcvideo
// (tst_linuxcapture) and over the real one in the kernel rig (kalven_rig_player capture): a sink
// that keeps the last frame, and the formats whose frames must arrive unconverted.

#include "platform/Capture.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <functional>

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

    std::function<void()> onFrame;

private:
    mutable QMutex m_mutex;
    QByteArray m_last;
    QThread* m_thread = nullptr;
    std::atomic<int> m_frames{0};
};

}  // namespace vexa::pc::test
