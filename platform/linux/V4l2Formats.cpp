#include "platform/linux/V4l2Formats.h"

#include "platform/Capture.h"
#include "platform/linux/LinuxKernel.h"

#include <linux/videodev2.h>

#include <cmath>
#include <cstring>

namespace vexa::pc::platform {

const V4l2Formats::Wanted V4l2Formats::kMotionJpeg{V4L2_PIX_FMT_MJPEG, 1280, 720,
                                                   Capture::HasMotionJpeg1280x720};
const V4l2Formats::Wanted V4l2Formats::kYuyv{V4L2_PIX_FMT_YUYV, 640, 360, Capture::HasYuy2_640x360};

namespace {

// Enumerations end at the first failing index; a driver that never ends one is cut off.
constexpr uint32_t kMaxEntries = 256;
// Intervals within a microsecond of the wanted one count as equal: drivers reduce fractions.
constexpr double kIntervalTolerance = 1e-6;

double seconds(const v4l2_fract& f)
{
    return f.denominator == 0 ? -1.0 : double(f.numerator) / double(f.denominator);
}

double wantedInterval()
{
    return double(V4l2Formats::kIntervalNumerator) / double(V4l2Formats::kIntervalDenominator);
}

bool inSteps(uint32_t value, uint32_t min, uint32_t max, uint32_t step)
{
    return value >= min && value <= max && (step == 0 || (value - min) % step == 0);
}

bool offersSize(LinuxKernel& kernel, int fd, const V4l2Formats::Wanted& wanted)
{
    for (uint32_t index = 0; index < kMaxEntries; ++index) {
        v4l2_frmsizeenum size;
        std::memset(&size, 0, sizeof size);
        size.index = index;
        size.pixel_format = wanted.pixelFormat;
        if (kernel.ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
            return false;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            if (size.discrete.width == wanted.width && size.discrete.height == wanted.height)
                return true;
            continue;
        }
        const v4l2_frmsize_stepwise& s = size.stepwise;
        return inSteps(wanted.width, s.min_width, s.max_width, s.step_width)
               && inSteps(wanted.height, s.min_height, s.max_height, s.step_height);
    }
    return false;
}

bool offersInterval(LinuxKernel& kernel, int fd, const V4l2Formats::Wanted& wanted)
{
    const double interval = wantedInterval();
    for (uint32_t index = 0; index < kMaxEntries; ++index) {
        v4l2_frmivalenum entry;
        std::memset(&entry, 0, sizeof entry);
        entry.index = index;
        entry.pixel_format = wanted.pixelFormat;
        entry.width = wanted.width;
        entry.height = wanted.height;
        if (kernel.ioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &entry) < 0)
            return false;
        if (entry.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            if (std::fabs(seconds(entry.discrete) - interval) < kIntervalTolerance)
                return true;
            continue;
        }
        return seconds(entry.stepwise.min) <= interval + kIntervalTolerance
               && seconds(entry.stepwise.max) >= interval - kIntervalTolerance;
    }
    return false;
}

bool offersPixelFormat(LinuxKernel& kernel, int fd, uint32_t pixelFormat)
{
    for (uint32_t index = 0; index < kMaxEntries; ++index) {
        v4l2_fmtdesc format;
        std::memset(&format, 0, sizeof format);
        format.index = index;
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (kernel.ioctl(fd, VIDIOC_ENUM_FMT, &format) < 0)
            return false;
        if (format.pixelformat == pixelFormat)
            return true;
    }
    return false;
}

}  // namespace

uint32_t V4l2Formats::offered(LinuxKernel& kernel, int fd)
{
    uint32_t bits = 0;
    for (const Wanted* wanted : {&kMotionJpeg, &kYuyv}) {
        if (offersPixelFormat(kernel, fd, wanted->pixelFormat) && offersSize(kernel, fd, *wanted)
            && offersInterval(kernel, fd, *wanted)) {
            bits |= wanted->captureBit;
        }
    }
    return bits;
}

}  // namespace vexa::pc::platform
