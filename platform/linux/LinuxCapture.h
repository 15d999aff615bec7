#pragma once

#include "platform/Capture.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace vexa::pc::platform {

class LinuxCameraScanner;
class LinuxKernel;
class V4l2Stream;

// Video capture of one camera at a time through V4L2 memory-mapped streaming on its capture
// node. While started, a thread of the capture's own takes each frame the driver fills and hands
// its bytes, unconverted, to the sink; stop, destroy and detachSink return only once no frame is
// being handed over. The stream is held from init to destroy, so that another program cannot
// take it in between. Setup and teardown are not meant to overlap.
class LinuxCapture final : public Capture
{
public:
    LinuxCapture(std::shared_ptr<LinuxKernel> kernel, std::shared_ptr<LinuxCameraScanner> scanner);
    ~LinuxCapture() override;

    LinuxCapture(const LinuxCapture&) = delete;
    LinuxCapture& operator=(const LinuxCapture&) = delete;

    uint32_t formats(const QString& uniqueId) override;
    bool isOccupied(const QString& uniqueId) override;
    bool init(const QString& uniqueId, int format, FrameSink* sink) override;
    void start() override;
    void stop() override;
    void destroy() override;
    void detachSink(FrameSink* sink) override;

private:
    struct Runner;

    QByteArray nodeOf(const QString& uniqueId) const;
    void run(Runner& runner);
    void joinRetired();

    const std::shared_ptr<LinuxKernel> m_kernel;
    const std::shared_ptr<LinuxCameraScanner> m_scanner;
    mutable QMutex m_mutex;
    QString m_uniqueId;
    std::shared_ptr<V4l2Stream> m_stream;  // also held by a running thread until it ends
    FrameSink* m_sink = nullptr;
    std::shared_ptr<Runner> m_runner;
    std::shared_ptr<Runner> m_retired;  // stopped from its own frame callback, joined later
};

}  // namespace vexa::pc::platform
