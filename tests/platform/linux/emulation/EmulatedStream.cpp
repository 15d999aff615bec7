#include "tests/platform/linux/emulation/EmulatedStream.h"

#include "sim/camera/SimCamera.h"
#include "sim/usbip/SimUsbDescriptors.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace vexa::pc::test {

namespace {

struct Size
{
    uint32_t pixelFormat;
    uint32_t width;
    uint32_t height;
};

// What the camera's video-streaming interface describes (two motion JPEG sizes, one YUY2 size),
// each at 30 and 15 frames per second. The driver reports intervals as reduced fractions.
constexpr Size kSizes[] = {
    {V4L2_PIX_FMT_MJPEG, 1280, 720},
    {V4L2_PIX_FMT_MJPEG, 640, 360},
    {V4L2_PIX_FMT_YUYV, 640, 360},
};
constexpr v4l2_fract kIntervals[] = {{1, 30}, {1, 15}};
constexpr uint32_t kMaxBuffers = 8;
constexpr size_t kPage = 4096;

size_t alignedSize(uint32_t size)
{
    return (size + kPage - 1) / kPage * kPage;
}

// A motion JPEG frame is at most as large as the uncompressed picture, which is what the
// camera's dwMaxVideoFrameBufferSize says.
uint32_t imageSize(uint32_t width, uint32_t height)
{
    return width * height * 2;
}

}  // namespace

EmulatedStream::EmulatedStream(EmulatedCamera camera, std::function<double()> frameRate,
                               std::shared_ptr<EmulatedBusBandwidth> bus)
    : m_camera(std::move(camera))
    , m_frameRate(std::move(frameRate))
    , m_bus(std::move(bus))
{
    const Size& first = kSizes[0];  // the format before any is set
    m_format.pixelformat = first.pixelFormat;
    m_format.width = first.width;
    m_format.height = first.height;
    m_format.field = V4L2_FIELD_NONE;
    m_format.sizeimage = imageSize(first.width, first.height);
}

// platform::Capture's bits: 1 motion JPEG, 2 YUY2.
std::vector<uint32_t> EmulatedStream::pixelFormats() const
{
    const uint32_t offered = m_camera.camera->captureFormats();
    std::vector<uint32_t> formats;
    if (offered & 1)
        formats.push_back(V4L2_PIX_FMT_MJPEG);
    if (offered & 2)
        formats.push_back(V4L2_PIX_FMT_YUYV);
    return formats;
}

int EmulatedStream::ioctl(int fd, unsigned long request, void* argument)
{
    QMutexLocker locker(&m_mutex);
    if (m_gone)
        return -ENODEV;
    switch (request) {
    case VIDIOC_ENUM_FMT:
        return enumFormat(*static_cast<v4l2_fmtdesc*>(argument));
    case VIDIOC_ENUM_FRAMESIZES:
        return enumSize(*static_cast<v4l2_frmsizeenum*>(argument));
    case VIDIOC_ENUM_FRAMEINTERVALS:
        return enumInterval(*static_cast<v4l2_frmivalenum*>(argument));
    case VIDIOC_G_FMT:
        static_cast<v4l2_format*>(argument)->fmt.pix = m_format;
        return 0;
    case VIDIOC_S_FMT:
        return setFormat(fd, *static_cast<v4l2_format*>(argument));
    case VIDIOC_S_PARM:
        return setParameters(fd, *static_cast<v4l2_streamparm*>(argument));
    case VIDIOC_REQBUFS:
        return requestBuffers(fd, *static_cast<v4l2_requestbuffers*>(argument));
    case VIDIOC_QUERYBUF:
        return queryBuffer(*static_cast<v4l2_buffer*>(argument));
    case VIDIOC_QBUF:
        return queue(fd, *static_cast<v4l2_buffer*>(argument));
    case VIDIOC_DQBUF:
        return dequeue(fd, *static_cast<v4l2_buffer*>(argument));
    case VIDIOC_STREAMON:
        return streamOn(fd);
    case VIDIOC_STREAMOFF:
        if (fd != m_owner)
            return -EBUSY;
        streamOff();
        return 0;
    default:
        return -ENOTTY;
    }
}

bool EmulatedStream::mayOwn(int fd) const
{
    return (m_owner < 0 || m_owner == fd) && !m_camera.camera->faults().streamBusy;
}

int EmulatedStream::enumFormat(v4l2_fmtdesc& format) const
{
    const std::vector<uint32_t> formats = pixelFormats();
    if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || format.index >= formats.size())
        return -EINVAL;
    format.pixelformat = formats[format.index];
    format.flags = format.pixelformat == V4L2_PIX_FMT_MJPEG ? V4L2_FMT_FLAG_COMPRESSED : 0;
    std::strncpy(reinterpret_cast<char*>(format.description), "emulated",
                 sizeof format.description - 1);
    return 0;
}

int EmulatedStream::enumSize(v4l2_frmsizeenum& size) const
{
    uint32_t index = 0;
    const std::vector<uint32_t> formats = pixelFormats();
    for (const Size& s : kSizes) {
        if (s.pixelFormat != size.pixel_format
            || std::find(formats.begin(), formats.end(), s.pixelFormat) == formats.end())
            continue;
        if (index++ == size.index) {
            size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size.discrete = {s.width, s.height};
            return 0;
        }
    }
    return -EINVAL;
}

int EmulatedStream::enumInterval(v4l2_frmivalenum& interval) const
{
    v4l2_frmsizeenum size{};
    size.pixel_format = interval.pixel_format;
    bool known = false;
    for (size.index = 0; enumSize(size) == 0 && !known; ++size.index)
        known = size.discrete.width == interval.width && size.discrete.height == interval.height;
    if (!known || interval.index >= std::size(kIntervals))
        return -EINVAL;
    interval.type = V4L2_FRMIVAL_TYPE_DISCRETE;
    interval.discrete = kIntervals[interval.index];
    return 0;
}

// The driver takes the nearest format it has and reports it back.
int EmulatedStream::setFormat(int fd, v4l2_format& format)
{
    if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return -EINVAL;
    if (!mayOwn(fd) || !m_buffers.empty())
        return -EBUSY;
    const std::vector<uint32_t> formats = pixelFormats();
    if (formats.empty())
        return -EINVAL;
    const uint32_t wanted = format.fmt.pix.pixelformat;
    const uint32_t pixelFormat = std::find(formats.begin(), formats.end(), wanted) != formats.end()
                                     ? wanted
                                     : formats.front();
    const Size* chosen = nullptr;
    for (const Size& s : kSizes) {
        if (s.pixelFormat != pixelFormat)
            continue;
        if (chosen == nullptr
            || (s.width == format.fmt.pix.width && s.height == format.fmt.pix.height))
            chosen = &s;
    }
    m_owner = fd;
    m_format = v4l2_pix_format{};
    m_format.pixelformat = chosen->pixelFormat;
    m_format.width = chosen->width;
    m_format.height = chosen->height;
    m_format.field = V4L2_FIELD_NONE;
    m_format.bytesperline = chosen->pixelFormat == V4L2_PIX_FMT_YUYV ? chosen->width * 2 : 0;
    m_format.sizeimage = imageSize(chosen->width, chosen->height);
    format.fmt.pix = m_format;
    return 0;
}

int EmulatedStream::setParameters(int fd, v4l2_streamparm& parameters)
{
    if (parameters.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return -EINVAL;
    if (!mayOwn(fd))
        return -EBUSY;
    m_owner = fd;
    const v4l2_fract wanted = parameters.parm.capture.timeperframe;
    const bool slow = wanted.denominator != 0
                      && double(wanted.numerator) / wanted.denominator > 0.05;
    parameters.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
    parameters.parm.capture.timeperframe = kIntervals[slow ? 1 : 0];
    m_interval = kIntervals[slow ? 1 : 0];
    return 0;
}

int EmulatedStream::requestBuffers(int fd, v4l2_requestbuffers& request)
{
    if (request.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request.memory != V4L2_MEMORY_MMAP)
        return -EINVAL;
    if (!mayOwn(fd) || m_streaming)
        return -EBUSY;
    freeBuffers();
    request.capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
    if (request.count == 0) {
        m_owner = -1;  // freeing the buffers gives the stream up
        return 0;
    }
    m_owner = fd;
    request.count = std::min(request.count, kMaxBuffers);
    m_buffers.resize(request.count);
    for (Buffer& buffer : m_buffers)
        buffer.memory.assign(m_format.sizeimage, 0);
    return 0;
}

void EmulatedStream::describe(uint32_t index, v4l2_buffer& buffer) const
{
    const Buffer& b = m_buffers[index];
    buffer.index = index;
    buffer.length = m_format.sizeimage;
    buffer.m.offset = uint32_t(index * alignedSize(m_format.sizeimage));
    buffer.bytesused = b.done ? b.bytesUsed : 0;
    buffer.sequence = b.sequence;
    buffer.field = V4L2_FIELD_NONE;
    buffer.flags = V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC | b.flags
                   | (b.mapped ? V4L2_BUF_FLAG_MAPPED : 0) | (b.queued ? V4L2_BUF_FLAG_QUEUED : 0)
                   | (b.done ? V4L2_BUF_FLAG_DONE : 0);
}

int EmulatedStream::queryBuffer(v4l2_buffer& buffer) const
{
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.index >= m_buffers.size())
        return -EINVAL;
    describe(buffer.index, buffer);
    return 0;
}

int EmulatedStream::queue(int fd, v4l2_buffer& buffer)
{
    if (fd != m_owner)
        return -EBUSY;
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.memory != V4L2_MEMORY_MMAP
        || buffer.index >= m_buffers.size()) {
        return -EINVAL;
    }
    Buffer& b = m_buffers[buffer.index];
    if (b.queued || b.done)
        return -EINVAL;
    b.queued = true;
    b.flags = 0;
    describe(buffer.index, buffer);
    m_wake.wakeAll();
    return 0;
}

int EmulatedStream::dequeue(int fd, v4l2_buffer& buffer)
{
    if (fd != m_owner)
        return -EBUSY;
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.memory != V4L2_MEMORY_MMAP)
        return -EINVAL;
    if (m_filled.empty())
        return m_streaming ? -EAGAIN : -EINVAL;
    const uint32_t index = m_filled.front();
    m_filled.pop_front();
    describe(index, buffer);
    m_buffers[index].done = false;
    buffer.flags &= ~uint32_t(V4L2_BUF_FLAG_DONE);
    return 0;
}

int EmulatedStream::streamOn(int fd)
{
    if (fd != m_owner)
        return -EBUSY;
    if (m_buffers.empty())
        return -EINVAL;
    if (m_streaming)
        return 0;
    const int booked = bookedMicroseconds();
    if (!m_bus->reserve(booked))
        return -ENOSPC;
    m_booked = booked;
    m_streaming = true;
    m_clock.start();
    m_dueNs = 0;
    m_periodNs = 1e9 / m_frameRate();
    return 0;
}

// The bus time of the camera's isochronous packets at the payload it asks for (bulk takes none).
int EmulatedStream::bookedMicroseconds() const
{
    const sim::SimUsbDescriptors usb = sim::SimUsbDescriptors::of(*m_camera.camera);
    if (!usb.isochronous)
        return 0;
    const int format = m_format.pixelformat == V4L2_PIX_FMT_YUYV ? 1 : 0;
    const auto interval =
        static_cast<uint32_t>(10000000ULL * m_interval.numerator / m_interval.denominator);
    return EmulatedBusBandwidth::isochronousMicroseconds(usb.payloadSizeOf(format, interval));
}

void EmulatedStream::releaseBandwidth()
{
    m_bus->release(m_booked);
    m_booked = 0;
}

// Stopping gives every buffer back to the program, filled or not.
void EmulatedStream::streamOff()
{
    releaseBandwidth();
    m_streaming = false;
    for (Buffer& buffer : m_buffers)
        buffer.queued = buffer.done = false;
    m_filled.clear();
    m_wake.wakeAll();
}

bool EmulatedStream::fillDueBuffer()
{
    const qint64 now = m_clock.nsecsElapsed();
    if (now < m_dueNs)
        return false;
    m_dueNs = std::max(m_dueNs + qint64(m_periodNs), now);
    const auto queued = std::find_if(m_buffers.begin(), m_buffers.end(),
                                     [](const Buffer& b) { return b.queued; });
    if (queued == m_buffers.end())
        return false;  // no buffer for this frame: it is lost
    const int format = m_format.pixelformat == V4L2_PIX_FMT_YUYV ? 1 : 0;
    QByteArray frame = m_camera.camera->videoFrameInBoot(m_camera.boot, format);
    if (frame.isEmpty())
        return false;
    if (m_framesToCut > 0) {
        --m_framesToCut;
        frame.truncate(int(std::min(m_cutTo, size_t(frame.size()))));
    }
    Buffer& b = *queued;
    const size_t size = std::min(size_t(frame.size()), b.memory.size());
    std::memcpy(b.memory.data(), frame.constData(), size);
    const uint32_t sequence = m_sequence++;
    const bool overflow = size < size_t(frame.size());
    const bool wrongSize = m_format.pixelformat == V4L2_PIX_FMT_YUYV
                           && size_t(frame.size()) != m_format.sizeimage;
    if (overflow || wrongSize)
        return false;  // marked as an error, and given back to the driver's queue: the frame is
                       // lost
    b.bytesUsed = uint32_t(size);
    b.flags = 0;
    b.sequence = sequence;
    b.queued = false;
    b.done = true;
    m_filled.push_back(uint32_t(queued - m_buffers.begin()));
    return true;
}

void EmulatedStream::freeBuffers()
{
    for (Buffer& b : m_buffers) {
        if (b.mapped)
            m_orphans.push_back(std::move(b.memory));
    }
    m_buffers.clear();
    m_filled.clear();
}

short EmulatedStream::poll(int fd, int timeoutMs)
{
    QMutexLocker locker(&m_mutex);
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    for (;;) {
        if (m_gone || !m_camera.isPresent())
            return POLLERR | POLLHUP;
        if (!m_streaming || fd != m_owner)
            return POLLERR;
        if (!m_filled.empty() || fillDueBuffer())
            return POLLIN | POLLRDNORM;
        if (deadline.hasExpired())
            return 0;
        const qint64 untilDueMs = std::max<qint64>(1, (m_dueNs - m_clock.nsecsElapsed()) / 1000000);
        m_wake.wait(&m_mutex,
                    std::min<qint64>(untilDueMs, std::max<qint64>(1, deadline.remainingTime())));
    }
}

void* EmulatedStream::mmap(int fd, size_t length, off_t offset, int* error)
{
    QMutexLocker locker(&m_mutex);
    for (uint32_t index = 0; index < m_buffers.size() && !m_gone && fd == m_owner; ++index) {
        Buffer& b = m_buffers[index];
        if (off_t(index * alignedSize(m_format.sizeimage)) == offset && length <= b.memory.size()) {
            b.mapped = true;
            return b.memory.data();
        }
    }
    *error = m_gone ? -ENODEV : -EINVAL;
    return nullptr;
}

int EmulatedStream::munmap(void* address, size_t)
{
    QMutexLocker locker(&m_mutex);
    for (Buffer& b : m_buffers) {
        if (b.mapped && b.memory.data() == address) {
            b.mapped = false;
            return 0;
        }
    }
    for (auto it = m_orphans.begin(); it != m_orphans.end(); ++it) {
        if (it->data() == address) {
            m_orphans.erase(it);
            return 0;
        }
    }
    return -EINVAL;
}

// Closing the owner frees its buffers; a mapping outlives the handle.
void EmulatedStream::release(int fd)
{
    QMutexLocker locker(&m_mutex);
    if (fd != m_owner)
        return;
    streamOff();
    m_owner = -1;
    freeBuffers();
}

void EmulatedStream::cutNextFrames(int count, size_t keep)
{
    QMutexLocker locker(&m_mutex);
    m_framesToCut = count;
    m_cutTo = keep;
}

void EmulatedStream::disconnect()
{
    QMutexLocker locker(&m_mutex);
    m_gone = true;
    releaseBandwidth();
    m_streaming = false;
    m_wake.wakeAll();
}

}  // namespace vexa::pc::test
