#pragma once

#include "tests/platform/linux/emulation/EmulatedBusBandwidth.h"
#include "tests/platform/linux/emulation/EmulatedCamera.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QWaitCondition>

#include <linux/videodev2.h>
#include <poll.h>
#include <sys/types.h>

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace vexa::pc::test {

// The video stream of an emulated uvcvideo capture node, as the V4L2 API describes streaming
// with memory-mapped buffers: formats and frame sizes and intervals to enumerate, one file handle
// that owns the stream once it has set the format or asked for buffers (another gets EBUSY, as
// it does while the simulated camera's stream is busy), buffers to query, map, queue and
// dequeue, and poll() that waits for the next frame. The formats are those the simulated camera
// offers now; frames are the simulated camera's, made when they are due at the capture's frame
// rate. As uvcvideo 6.1 does with its default module options (uvc_queue.c:472-487,
// uvc_video.c:1280-1310, 1455-1461), a damaged frame (one larger than the buffer, an uncompressed
// one of the wrong size) never reaches the program: its buffer is queued again; a motion JPEG
// frame cut short arrives as it is, without an error flag. An isochronous stream books the bus's
// periodic bandwidth at VIDIOC_STREAMON, sized by the payload the camera asks for at the chosen
// format and interval; when the bus has too little left, VIDIOC_STREAMON fails with ENOSPC. As
// videobuf2 does, buffers freed while still mapped (VIDIOC_REQBUFS, closing the owner) stay
// readable until they are unmapped. Thread-safe.
class EmulatedStream
{
public:
    EmulatedStream(EmulatedCamera camera, std::function<double()> frameRate,
                   std::shared_ptr<EmulatedBusBandwidth> bus);

    // The streaming ioctls: 0 or -errno; -ENOTTY for others.
    int ioctl(int fd, unsigned long request, void* argument);
    // POLLIN when a filled buffer is waiting or one is filled within `timeoutMs`; POLLERR when
    // the stream is not on or the device is gone.
    short poll(int fd, int timeoutMs);
    void* mmap(int fd, size_t length, off_t offset, int* error);
    int munmap(void* address, size_t length);
    // The handle is closed: a stream it owns stops and its buffers go.
    void release(int fd);
    // The device has gone: every wait ends and every call fails.
    void disconnect();
    // The next `count` frames arrive cut to their first `keep` bytes, as when packets of a bulk
    // transfer are lost: the driver hands on a motion JPEG frame so, and drops a YUY2 one.
    void cutNextFrames(int count, size_t keep);

private:
    struct Buffer
    {
        std::vector<uint8_t> memory;
        bool queued = false;
        bool done = false;
        bool mapped = false;
        uint32_t bytesUsed = 0;
        uint32_t flags = 0;
        uint32_t sequence = 0;
    };

    bool mayOwn(int fd) const;
    int enumFormat(v4l2_fmtdesc& format) const;
    int enumSize(v4l2_frmsizeenum& size) const;
    int enumInterval(v4l2_frmivalenum& interval) const;
    int setFormat(int fd, v4l2_format& format);
    int setParameters(int fd, v4l2_streamparm& parameters);
    int requestBuffers(int fd, v4l2_requestbuffers& request);
    int queryBuffer(v4l2_buffer& buffer) const;
    int queue(int fd, v4l2_buffer& buffer);
    int dequeue(int fd, v4l2_buffer& buffer);
    int streamOn(int fd);
    void streamOff();
    int bookedMicroseconds() const;
    void releaseBandwidth();
    void describe(uint32_t index, v4l2_buffer& buffer) const;
    bool fillDueBuffer();
    // Frees the buffers; those still mapped become orphans.
    void freeBuffers();
    std::vector<uint32_t> pixelFormats() const;

    const EmulatedCamera m_camera;
    const std::function<double()> m_frameRate;
    const std::shared_ptr<EmulatedBusBandwidth> m_bus;
    int m_booked = 0;  // µs a microframe
    v4l2_fract m_interval = {1, 30};
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_gone = false;
    int m_owner = -1;
    v4l2_pix_format m_format{};
    std::vector<Buffer> m_buffers;
    std::deque<uint32_t> m_filled;
    bool m_streaming = false;
    std::list<std::vector<uint8_t>> m_orphans;  // freed while mapped, kept until unmapped
    QElapsedTimer m_clock;
    qint64 m_dueNs = 0;
    double m_periodNs = 0;
    uint32_t m_sequence = 0;
    int m_framesToCut = 0;
    size_t m_cutTo = 0;
};

}  // namespace vexa::pc::test
