#include "platform/linux/LinuxCapture.h"

#include "platform/linux/LinuxCameraScanner.h"
#include "platform/linux/LinuxKernel.h"
#include "platform/linux/V4l2Formats.h"
#include "platform/linux/V4l2Stream.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <fcntl.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>

namespace vexa::pc::platform {

namespace {

// How long one wait for a frame lasts: the longest a stop waits for the thread when no frame
// comes.
constexpr int kFrameWaitMs = 100;

}  // namespace

// One run of the capture thread. The thread holds the stream until it ends, and stops the
// stream as it ends.
struct LinuxCapture::Runner
{
    std::shared_ptr<V4l2Stream> stream;
    std::atomic<bool> stopping{false};
    std::unique_ptr<QThread> thread;

    bool isCurrentThread() const { return thread && QThread::currentThread() == thread.get(); }
    void join() const
    {
        if (thread && !isCurrentThread())
            thread->wait();
    }
};

LinuxCapture::LinuxCapture(std::shared_ptr<LinuxKernel> kernel,
                           std::shared_ptr<LinuxCameraScanner> scanner)
    : m_kernel(std::move(kernel))
    , m_scanner(std::move(scanner))
{
}

LinuxCapture::~LinuxCapture()
{
    destroy();
}

QByteArray LinuxCapture::nodeOf(const QString& uniqueId) const
{
    for (const LinuxCamera& camera : m_scanner->cameras()) {
        if (LinuxCameraScanner::uniqueIdOf(camera.ref) == uniqueId)
            return camera.node;
    }
    return {};
}

uint32_t LinuxCapture::formats(const QString& uniqueId)
{
    const QByteArray node = nodeOf(uniqueId);
    if (node.isEmpty())
        return 0;
    const int fd = m_kernel->open(node, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return 0;
    const uint32_t offered = V4l2Formats::offered(*m_kernel, fd);
    m_kernel->close(fd);
    return offered;
}

// The driver lets one file handle at a time own the stream; asking for no buffers claims it
// without taking any, and closing the node gives it back.
bool LinuxCapture::isOccupied(const QString& uniqueId)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_stream && m_uniqueId == uniqueId)
            return false;  // ours: init replaces it
    }
    const QByteArray node = nodeOf(uniqueId);
    if (node.isEmpty())
        return true;
    const int fd = m_kernel->open(node, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return true;
    v4l2_requestbuffers request;
    std::memset(&request, 0, sizeof request);
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    const int result = m_kernel->ioctl(fd, VIDIOC_REQBUFS, &request);
    m_kernel->close(fd);
    if (result == -EBUSY)
        qWarning() << "Another program is using the video stream of" << node;
    return result < 0;
}

bool LinuxCapture::init(const QString& uniqueId, int format, FrameSink* sink)
{
    destroy();
    const QByteArray node = nodeOf(uniqueId);
    if (node.isEmpty()) {
        qWarning() << "Video capture: no camera" << uniqueId;
        return false;
    }
    auto stream = std::make_shared<V4l2Stream>(m_kernel, node);
    const V4l2Formats::Wanted& wanted = format == Yuy2_640x360 ? V4l2Formats::kYuyv
                                                               : V4l2Formats::kMotionJpeg;
    if (stream->open(wanted) != V4l2Stream::Setup::Ready)
        return false;
    QMutexLocker locker(&m_mutex);
    m_stream = std::move(stream);
    m_uniqueId = uniqueId;
    m_sink = sink;
    return true;
}

void LinuxCapture::start()
{
    joinRetired();
    QMutexLocker locker(&m_mutex);
    if (m_runner || !m_stream)
        return;
    if (m_retired) {
        qWarning() << "Video capture cannot restart from its own frame callback";
        return;
    }
    auto runner = std::make_shared<Runner>();
    runner->stream = m_stream;
    Runner* running = runner.get();  // the runner outlives its thread: it is joined first
    runner->thread.reset(QThread::create([this, running] { run(*running); }));
    runner->thread->setObjectName(QStringLiteral("LinuxCapture"));
    m_runner = runner;
    runner->thread->start();
}

void LinuxCapture::stop()
{
    std::shared_ptr<Runner> runner;
    {
        QMutexLocker locker(&m_mutex);
        runner = std::move(m_runner);
        if (!runner)
            return;
        runner->stopping = true;
        if (runner->isCurrentThread()) {
            // Called from a frame callback: that frame is the last, and the thread ends after it.
            m_retired = runner;
            return;
        }
    }
    runner->join();
}

void LinuxCapture::destroy()
{
    stop();
    {
        QMutexLocker locker(&m_mutex);
        // A thread that is still ending holds the stream until it is done with it.
        m_stream.reset();
        m_uniqueId.clear();
        m_sink = nullptr;
    }
    joinRetired();
}

void LinuxCapture::detachSink(FrameSink* sink)
{
    {
        QMutexLocker locker(&m_mutex);
        if (sink == nullptr || m_sink != sink)
            return;
    }
    destroy();
}

void LinuxCapture::joinRetired()
{
    std::shared_ptr<Runner> retired;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_retired || m_retired->isCurrentThread())
            return;
        retired = std::move(m_retired);
    }
    retired->join();
}

// The sink is called without the lock held, so that stop() can ask for the end while a frame is
// being handed over and then wait for it by joining this thread.
void LinuxCapture::run(Runner& runner)
{
    V4l2Stream& stream = *runner.stream;
    if (!stream.start())
        return;
    while (!runner.stopping) {
        V4l2Stream::Frame frame;
        const V4l2Stream::Wait wait = stream.next(kFrameWaitMs, &frame);
        if (wait == V4l2Stream::Wait::Gone) {
            if (!runner.stopping)
                qWarning() << "Video capture ended: the camera's stream is gone";
            break;
        }
        if (wait == V4l2Stream::Wait::Nothing)
            continue;
        FrameSink* sink = nullptr;
        {
            QMutexLocker locker(&m_mutex);
            sink = runner.stopping ? nullptr : m_sink;
        }
        if (sink != nullptr)
            sink->onCapturedFrame(frame.data, frame.size);
        stream.giveBack(frame.index);
    }
    stream.stop();
}

}  // namespace vexa::pc::platform
