#include "platform/linux/V4l2Stream.h"

#include "platform/linux/LinuxKernel.h"

#include <QDebug>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vexa::pc::platform {

namespace {

v4l2_buffer mmapBuffer(uint32_t index = 0)
{
    v4l2_buffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return buffer;
}

}  // namespace

V4l2Stream::V4l2Stream(std::shared_ptr<LinuxKernel> kernel, QByteArray node)
    : m_kernel(std::move(kernel))
    , m_node(std::move(node))
{
}

V4l2Stream::~V4l2Stream()
{
    release();
}

V4l2Stream::Setup V4l2Stream::open(const V4l2Formats::Wanted& format)
{
    release();
    m_fd = m_kernel->open(m_node, O_RDWR | O_NONBLOCK);
    if (m_fd < 0)
        return fail("open", m_fd);
    const char* step = "";
    if (const int error = setFormat(format, &step); error < 0)
        return fail(step, error);
    if (const int error = requestBuffers(kBufferCount); error < 0)
        return fail("VIDIOC_REQBUFS", error);
    if (const int error = mapBuffers(); error < 0)
        return fail("mmap", error);
    return Setup::Ready;
}

bool V4l2Stream::start()
{
    if (m_fd < 0 || m_streaming)
        return m_streaming;
    for (uint32_t index = 0; index < m_buffers.size(); ++index) {
        v4l2_buffer buffer = mmapBuffer(index);
        if (const int error = m_kernel->ioctl(m_fd, VIDIOC_QBUF, &buffer); error < 0) {
            fail("VIDIOC_QBUF", error);
            return false;
        }
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (const int error = m_kernel->ioctl(m_fd, VIDIOC_STREAMON, &type); error < 0) {
        fail("VIDIOC_STREAMON", error);
        return false;
    }
    m_streaming = true;
    return true;
}

// Stopping the stream also takes every buffer back from the driver.
void V4l2Stream::stop()
{
    if (m_fd < 0 || !m_streaming)
        return;
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    m_kernel->ioctl(m_fd, VIDIOC_STREAMOFF, &type);
    m_streaming = false;
}

V4l2Stream::Wait V4l2Stream::next(int timeoutMs, Frame* frame)
{
    if (m_fd < 0 || !m_streaming)
        return Wait::Gone;
    pollfd wait{m_fd, POLLIN, 0};
    const int ready = m_kernel->poll(&wait, 1, timeoutMs);
    if (ready < 0 || (ready > 0 && (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0))
        return Wait::Gone;
    if (ready == 0)
        return Wait::Nothing;
    v4l2_buffer buffer = mmapBuffer();
    const int error = m_kernel->ioctl(m_fd, VIDIOC_DQBUF, &buffer);
    if (error == -EAGAIN)
        return Wait::Nothing;
    if (error < 0 || buffer.index >= m_buffers.size())
        return Wait::Gone;
    // A frame the driver marks damaged carries nothing usable.
    if ((buffer.flags & V4L2_BUF_FLAG_ERROR) != 0) {
        giveBack(buffer.index);
        return Wait::Nothing;
    }
    const Buffer& mapped = m_buffers[buffer.index];
    frame->data = static_cast<const uint8_t*>(mapped.address);
    frame->size = std::min<size_t>(buffer.bytesused, mapped.length);
    frame->index = buffer.index;
    return Wait::Frame;
}

void V4l2Stream::giveBack(uint32_t index)
{
    v4l2_buffer buffer = mmapBuffer(index);
    m_kernel->ioctl(m_fd, VIDIOC_QBUF, &buffer);
}

V4l2Stream::Setup V4l2Stream::fail(const char* step, int error)
{
    const Setup result = error == -EBUSY ? Setup::Busy : Setup::Failed;
    if (result == Setup::Busy)
        qWarning().nospace() << "Video capture on " << m_node
                             << ": another program is using the stream";
    else if (error == -ENOSPC)
        qWarning().nospace() << "Video capture on " << m_node
                             << ": the USB bus has no bandwidth left for this stream (" << step
                             << " failed: " << strerror(-error) << ")";
    else
        qWarning().nospace() << "Video capture on " << m_node << ": " << step << " failed ("
                             << strerror(-error) << ")";
    release();
    return result;
}

int V4l2Stream::setFormat(const V4l2Formats::Wanted& wanted, const char** step)
{
    v4l2_format format;
    std::memset(&format, 0, sizeof format);
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = wanted.pixelFormat;
    format.fmt.pix.width = wanted.width;
    format.fmt.pix.height = wanted.height;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    *step = "VIDIOC_S_FMT";
    if (const int error = m_kernel->ioctl(m_fd, VIDIOC_S_FMT, &format); error < 0)
        return error;
    // The driver picks the nearest it has; nearest is not good enough.
    if (format.fmt.pix.pixelformat != wanted.pixelFormat || format.fmt.pix.width != wanted.width
        || format.fmt.pix.height != wanted.height) {
        return -EINVAL;
    }
    v4l2_streamparm parameters;
    std::memset(&parameters, 0, sizeof parameters);
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parameters.parm.capture.timeperframe = {V4l2Formats::kIntervalNumerator,
                                            V4l2Formats::kIntervalDenominator};
    *step = "VIDIOC_S_PARM";
    const int error = m_kernel->ioctl(m_fd, VIDIOC_S_PARM, &parameters);
    return error < 0 ? error : 0;
}

int V4l2Stream::requestBuffers(uint32_t count)
{
    v4l2_requestbuffers request;
    std::memset(&request, 0, sizeof request);
    request.count = count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    const int error = m_kernel->ioctl(m_fd, VIDIOC_REQBUFS, &request);
    if (error < 0)
        return error;
    if (count > 0 && (request.count == 0 || request.count > 2 * kBufferCount))
        return -ENOMEM;
    m_buffers.assign(request.count, Buffer());
    return 0;
}

int V4l2Stream::mapBuffers()
{
    for (uint32_t index = 0; index < m_buffers.size(); ++index) {
        v4l2_buffer buffer = mmapBuffer(index);
        if (const int error = m_kernel->ioctl(m_fd, VIDIOC_QUERYBUF, &buffer); error < 0)
            return error;
        int error = 0;
        void* address = m_kernel->mmap(buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd,
                                       static_cast<off_t>(buffer.m.offset), &error);
        if (address == nullptr)
            return error < 0 ? error : -ENOMEM;
        m_buffers[index] = {address, buffer.length};
    }
    return 0;
}

// Buffers are unmapped before they are released and the node closed, as V4L2 asks.
void V4l2Stream::release()
{
    if (m_fd < 0)
        return;
    stop();
    for (Buffer& buffer : m_buffers) {
        if (buffer.address != nullptr)
            m_kernel->munmap(buffer.address, buffer.length);
    }
    if (!m_buffers.empty())
        requestBuffers(0);
    m_buffers.clear();
    m_kernel->close(m_fd);
    m_fd = -1;
}

}  // namespace vexa::pc::platform
