// The linux backend's video capture over a V4L2 driver whose every answer comes from the input:
// the enumeration of formats, frame sizes and frame intervals, the format and rate set, the
// buffers requested, queried and mapped, streaming on and off, polls, and the buffers dequeued
// with their index, flags and byte count, whose bytes the driver writes into the mapping first.
// Each frame taken goes to the camera code's frame sink. The first byte picks the format asked
// for (bit 0: YUYV); then every ioctl and poll reads its answer as the backend makes it, and
// whatever input is left after the stream is set up drives rounds of waiting for a frame.
#include "fuzz/support/FuzzBackend.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzKernel.h"
#include "fuzz/support/FuzzSupport.h"

#include "platform/linux/V4l2Formats.h"
#include "platform/linux/V4l2Stream.h"
#include "uvc/transfer/CaptureHooks.h"

#include <linux/videodev2.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;
using platform::V4l2Formats;
using platform::V4l2Stream;

namespace {

// Mappings beyond this are refused as a driver out of memory would: only the bytes a frame
// carries matter, and large buffers only slow every run down.
constexpr size_t kMaxMapping = 64 * 1024;
constexpr int kMaxRounds = 32;

constexpr int kErrors[] = {EINVAL, EBUSY, ENODEV, EIO, ENOMEM, EAGAIN, EPIPE, ENOSPC};
constexpr uint32_t kPixelFormats[] = {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_H264};

int failure(FuzzInput& input)
{
    return -kErrors[input.u8() % std::size(kErrors)];
}

// A value the driver reports: the one asked for, a near one, or any.
uint32_t value(FuzzInput& input, uint32_t wanted)
{
    switch (input.u8() % 3) {
    case 0:
        return wanted;
    case 1:
        return wanted + 1;
    default:
        return input.u32();
    }
}

// The buffers the backend mapped, by address, with their length; the driver's side of them.
class Mappings
{
public:
    ~Mappings()
    {
        for (const auto& mapping : m_lengths)
            std::free(mapping.first);
    }

    void* map(size_t length, int* error)
    {
        if (length == 0 || length > kMaxMapping) {
            *error = -ENOMEM;
            return nullptr;
        }
        void* address = std::calloc(1, length);
        m_lengths[address] = length;
        m_order.push_back(address);
        return address;
    }

    int unmap(void* address, size_t length)
    {
        const auto it = m_lengths.find(address);
        if (it == m_lengths.end() || it->second != length)
            std::abort();  // the backend unmaps only what it mapped, with its length
        std::free(address);
        m_lengths.erase(it);
        return 0;
    }

    // The driver fills buffer `index` (in the order mapped) with the input's bytes.
    void fill(uint32_t index, FuzzInput& input)
    {
        if (index >= m_order.size() || m_lengths.count(m_order[index]) == 0)
            return;
        void* address = m_order[index];
        const QByteArray bytes = input.bytes(input.u16());
        std::memcpy(address, bytes.constData(),
                    std::min(size_t(bytes.size()), m_lengths.at(address)));
    }

    // Whether a frame lies wholly inside one mapping.
    bool holds(const uint8_t* data, size_t size) const
    {
        for (const auto& mapping : m_lengths) {
            const auto* begin = static_cast<const uint8_t*>(mapping.first);
            if (data >= begin && data + size <= begin + mapping.second)
                return true;
        }
        return false;
    }

private:
    std::map<void*, size_t> m_lengths;
    std::vector<void*> m_order;
};

int enumerateFormat(FuzzInput& input, v4l2_fmtdesc& format)
{
    if ((input.u8() & 1) == 0)
        return -EINVAL;
    format.pixelformat = kPixelFormats[input.u8() % std::size(kPixelFormats)];
    return 0;
}

int enumerateSize(FuzzInput& input, v4l2_frmsizeenum& size)
{
    const uint8_t how = input.u8();
    if ((how & 1) == 0)
        return -EINVAL;
    const uint32_t width = size.pixel_format == V4L2_PIX_FMT_MJPEG ? 1280 : 640;
    const uint32_t height = size.pixel_format == V4L2_PIX_FMT_MJPEG ? 720 : 360;
    size.type = (how >> 1) % 3 + 1;  // discrete, continuous, stepwise
    if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        size.discrete = {value(input, width), value(input, height)};
        return 0;
    }
    size.stepwise = {input.u32(), value(input, width),  input.u32(),
                     input.u32(), value(input, height), input.u32()};
    return 0;
}

v4l2_fract interval(FuzzInput& input)
{
    return {value(input, V4l2Formats::kIntervalNumerator),
            value(input, V4l2Formats::kIntervalDenominator)};
}

int enumerateInterval(FuzzInput& input, v4l2_frmivalenum& entry)
{
    const uint8_t how = input.u8();
    if ((how & 1) == 0)
        return -EINVAL;
    entry.type = (how >> 1) % 3 + 1;
    if (entry.type == V4L2_FRMIVAL_TYPE_DISCRETE)
        entry.discrete = interval(input);
    else
        entry.stepwise = {interval(input), interval(input), interval(input)};
    return 0;
}

int setFormat(FuzzInput& input, v4l2_format& format)
{
    const uint8_t how = input.u8();
    if ((how & 1) == 0)
        return failure(input);
    v4l2_pix_format& pix = format.fmt.pix;
    if ((how & 2) != 0) {
        pix.pixelformat = kPixelFormats[input.u8() % std::size(kPixelFormats)];
        pix.width = value(input, pix.width);
        pix.height = value(input, pix.height);
    }
    pix.sizeimage = input.u32();
    return 0;
}

int plain(FuzzInput& input)
{
    return (input.u8() & 1) != 0 ? 0 : failure(input);
}

int requestBuffers(FuzzInput& input, v4l2_requestbuffers& request)
{
    if ((input.u8() & 1) == 0)
        return failure(input);
    request.count = request.count == 0 ? 0 : input.u8() % 12;
    return 0;
}

int queryBuffer(FuzzInput& input, v4l2_buffer& buffer)
{
    if ((input.u8() & 1) == 0)
        return failure(input);
    buffer.length = (input.u8() & 1) != 0 ? input.u32() : input.u32() % kMaxMapping;
    buffer.m.offset = input.u32();
    return 0;
}

int dequeue(FuzzInput& input, Mappings& mappings, v4l2_buffer& buffer)
{
    const uint8_t how = input.u8();
    if ((how & 1) == 0)
        return failure(input);
    buffer.index = (how & 2) != 0 ? input.u32() : input.u8() % V4l2Stream::kBufferCount;
    buffer.flags = (how & 4) != 0 ? V4L2_BUF_FLAG_ERROR : 0;
    buffer.bytesused = (how & 8) != 0 ? input.u32() : input.u16();
    mappings.fill(buffer.index, input);
    return 0;
}

int answer(FuzzInput& input, Mappings& mappings, unsigned long request, void* argument)
{
    switch (request) {
    case VIDIOC_ENUM_FMT:
        return enumerateFormat(input, *static_cast<v4l2_fmtdesc*>(argument));
    case VIDIOC_ENUM_FRAMESIZES:
        return enumerateSize(input, *static_cast<v4l2_frmsizeenum*>(argument));
    case VIDIOC_ENUM_FRAMEINTERVALS:
        return enumerateInterval(input, *static_cast<v4l2_frmivalenum*>(argument));
    case VIDIOC_S_FMT:
        return setFormat(input, *static_cast<v4l2_format*>(argument));
    case VIDIOC_REQBUFS:
        return requestBuffers(input, *static_cast<v4l2_requestbuffers*>(argument));
    case VIDIOC_QUERYBUF:
        return queryBuffer(input, *static_cast<v4l2_buffer*>(argument));
    case VIDIOC_DQBUF:
        return dequeue(input, mappings, *static_cast<v4l2_buffer*>(argument));
    case VIDIOC_S_PARM:
    case VIDIOC_QBUF:
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF:
        return plain(input);
    default:
        return -ENOTTY;
    }
}

int poll(FuzzInput& input, pollfd& wait)
{
    if (input.remaining() == 0)
        return -EINVAL;
    const uint8_t how = input.u8();
    wait.revents = short((how & 2) != 0 ? POLLIN : 0) | short((how & 4) != 0 ? POLLERR : 0)
                   | short((how & 8) != 0 ? POLLHUP : 0);
    return (how & 1) != 0 ? 1 : (how & 16) != 0 ? -EINTR : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzBackend::install();
    FuzzInput input(data, size);
    const V4l2Formats::Wanted& format = (input.u8() & 1) != 0 ? V4l2Formats::kYuyv
                                                              : V4l2Formats::kMotionJpeg;
    Mappings mappings;
    auto kernel = std::make_shared<FuzzKernel>();
    kernel->setIoctl([&](unsigned long request, void* argument) {
        return answer(input, mappings, request, argument);
    });
    kernel->setPoll([&](pollfd* fds, nfds_t) { return poll(input, fds[0]); });
    kernel->setMapping(
        [&](size_t length, int* error) { return mappings.map(length, error); },
        [&](void* address, size_t length) { return mappings.unmap(address, length); });

    const uint32_t offered = V4l2Formats::offered(*kernel, FuzzKernel::kFd);
    if ((offered & ~(V4l2Formats::kMotionJpeg.captureBit | V4l2Formats::kYuyv.captureBit)) != 0)
        std::abort();

    int packets = 0;
    CaptureHooks hooks([] { return QStringLiteral("0x14100000"); },
                       [&packets](const QByteArray& packet) { packets += packet.size() > 0; });
    {
        V4l2Stream stream(kernel, "/dev/video0");
        if (stream.open(format) != V4l2Stream::Setup::Ready || !stream.start())
            return 0;
        for (int round = 0; round < kMaxRounds && input.remaining() > 0; ++round) {
            V4l2Stream::Frame frame;
            const V4l2Stream::Wait wait = stream.next(0, &frame);
            if (wait == V4l2Stream::Wait::Gone)
                break;
            if (wait != V4l2Stream::Wait::Frame)
                continue;
            if (!mappings.holds(frame.data, frame.size))
                std::abort();
            hooks.onCapturedFrame(frame.data, frame.size);
            stream.giveBack(frame.index);
        }
        stream.stop();
    }
    return 0;
}
