#pragma once

#include <cstdint>
#include <memory>

namespace vexa::pc::platform {

class LinuxKernel;

// What a capture node offers of the two formats the camera code asks for, at one frame every
// 1/30.00003 s (333333 x 100 ns, a UVC frame interval).
class V4l2Formats
{
public:
    struct Wanted
    {
        uint32_t pixelFormat;
        uint32_t width;
        uint32_t height;
        uint32_t captureBit;  // platform::Capture::FormatBit
    };
    static const Wanted kMotionJpeg;
    static const Wanted kYuyv;
    // The frame interval as a fraction of seconds.
    static constexpr uint32_t kIntervalNumerator = 333333;
    static constexpr uint32_t kIntervalDenominator = 10000000;

    // Capture::FormatBit values of the formats offered at that rate (VIDIOC_ENUM_FMT,
    // VIDIOC_ENUM_FRAMESIZES, VIDIOC_ENUM_FRAMEINTERVALS).
    static uint32_t offered(LinuxKernel& kernel, int fd);
};

}  // namespace vexa::pc::platform
