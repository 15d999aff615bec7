#include "platform/linux/UvcControlMap.h"

#include <linux/videodev2.h>

#include <cstdlib>
#include <iterator>

namespace vexa::pc::platform {

namespace {

using Unit = UvcControlMap::Unit;
using Encoding = UvcControlMap::Encoding;
using Field = UvcControlMap::Field;
using Row = UvcControlMap::Row;

constexpr Unit CT = Unit::CameraTerminal;
constexpr Unit PU = Unit::ProcessingUnit;

constexpr uint8_t RANGE = UvcControlMap::ReadsRange;
constexpr uint8_t DEF = UvcControlMap::ReadsDef;
constexpr uint8_t NOTHING = UvcControlMap::ReadsNothing;
// The range of a relative control, whose GET_DEF the driver turns into a speed without its
// direction (uvc_ctrl.c:407-424): what it reports is no value the camera gave.
constexpr uint8_t SPEEDS = UvcControlMap::ReadsMin | UvcControlMap::ReadsMax
                           | UvcControlMap::ReadsRes;

constexpr Row none(Unit unit, uint8_t selector, uint8_t length, uint8_t bit, const char* name)
{
    return {unit, selector, length, bit, name, Encoding::None, NOTHING, 0, {}};
}

constexpr Row one(Unit unit, uint8_t selector, uint8_t length, uint8_t bit, const char* name,
                  Encoding encoding, uint8_t reads, uint32_t id)
{
    return {unit, selector, length, bit, name, encoding, reads, 1, {{{id, 0, length}, {}}}};
}

// A UVC value of two equal halves, each its own V4L2 control.
constexpr Row pair(Unit unit, uint8_t selector, uint8_t length, uint8_t bit, const char* name,
                   Encoding encoding, uint8_t reads, uint32_t first, uint32_t second)
{
    const auto half = static_cast<uint8_t>(length / 2);
    return {unit,  selector, length,
            bit,   name,     encoding,
            reads, 2,        {{{first, 0, half}, {second, half, half}}}};
}

// Selectors, lengths and bmControls bits: UVC 1.5, A.9.4, A.9.5, tables 3-6 and 3-8. The V4L2
// controls are the ones uvcvideo maps them to (uvc_ctrl.c:434-714 in 6.1), with the driver's
// signedness: white-balance component is wWhiteBalanceBlue then wWhiteBalanceRed, both signed.
// CONTRAST_AUTO and the other `none` rows have no mapping in the driver: no V4L2 call reaches
// them. Power-line frequency is a menu fixed by bcdUVC, not by the camera's range, so only its
// default is the camera's.
constexpr Row kRows[] = {
    none(CT, 0x01, 1, 0, "SCANNING_MODE"),
    one(CT, 0x02, 1, 1, "AE_MODE", Encoding::ModeBits, UvcControlMap::ReadsRes | DEF,
        V4L2_CID_EXPOSURE_AUTO),
    one(CT, 0x03, 1, 2, "AE_PRIORITY", Encoding::Unsigned, NOTHING,
        V4L2_CID_EXPOSURE_AUTO_PRIORITY),
    one(CT, 0x04, 4, 3, "EXPOSURE_TIME_ABSOLUTE", Encoding::Unsigned, RANGE,
        V4L2_CID_EXPOSURE_ABSOLUTE),
    none(CT, 0x05, 1, 4, "EXPOSURE_TIME_RELATIVE"),
    one(CT, 0x06, 2, 5, "FOCUS_ABSOLUTE", Encoding::Unsigned, RANGE, V4L2_CID_FOCUS_ABSOLUTE),
    none(CT, 0x07, 2, 6, "FOCUS_RELATIVE"),
    none(CT, 0x12, 1, 19, "FOCUS_SIMPLE"),
    one(CT, 0x08, 1, 17, "FOCUS_AUTO", Encoding::Unsigned, DEF, V4L2_CID_FOCUS_AUTO),
    one(CT, 0x09, 2, 7, "IRIS_ABSOLUTE", Encoding::Unsigned, RANGE, V4L2_CID_IRIS_ABSOLUTE),
    // No range at all: the driver lets only 0 (stop) through.
    one(CT, 0x0A, 1, 8, "IRIS_RELATIVE", Encoding::Signed, NOTHING, V4L2_CID_IRIS_RELATIVE),
    one(CT, 0x0B, 2, 9, "ZOOM_ABSOLUTE", Encoding::Unsigned, RANGE, V4L2_CID_ZOOM_ABSOLUTE),
    one(CT, 0x0C, 3, 10, "ZOOM_RELATIVE", Encoding::ZoomSpeed, SPEEDS, V4L2_CID_ZOOM_CONTINUOUS),
    pair(CT, 0x0D, 8, 11, "PANTILT_ABSOLUTE", Encoding::Signed, RANGE, V4L2_CID_PAN_ABSOLUTE,
         V4L2_CID_TILT_ABSOLUTE),
    pair(CT, 0x0E, 4, 12, "PANTILT_RELATIVE", Encoding::DirectionSpeed, SPEEDS, V4L2_CID_PAN_SPEED,
         V4L2_CID_TILT_SPEED),
    none(CT, 0x0F, 2, 13, "ROLL_ABSOLUTE"),
    none(CT, 0x10, 2, 14, "ROLL_RELATIVE"),
    one(CT, 0x11, 1, 18, "PRIVACY", Encoding::Unsigned, NOTHING, V4L2_CID_PRIVACY),
    none(CT, 0x13, 12, 20, "WINDOW"),
    none(CT, 0x14, 10, 21, "REGION_OF_INTEREST"),
    one(PU, 0x01, 2, 8, "BACKLIGHT_COMPENSATION", Encoding::Unsigned, RANGE,
        V4L2_CID_BACKLIGHT_COMPENSATION),
    one(PU, 0x02, 2, 0, "BRIGHTNESS", Encoding::Signed, RANGE, V4L2_CID_BRIGHTNESS),
    one(PU, 0x03, 2, 1, "CONTRAST", Encoding::Unsigned, RANGE, V4L2_CID_CONTRAST),
    none(PU, 0x13, 1, 18, "CONTRAST_AUTO"),
    one(PU, 0x04, 2, 9, "GAIN", Encoding::Unsigned, RANGE, V4L2_CID_GAIN),
    one(PU, 0x05, 1, 10, "POWER_LINE_FREQUENCY", Encoding::Unsigned, DEF,
        V4L2_CID_POWER_LINE_FREQUENCY),
    one(PU, 0x06, 2, 2, "HUE", Encoding::Signed, RANGE, V4L2_CID_HUE),
    one(PU, 0x10, 1, 11, "HUE_AUTO", Encoding::Unsigned, DEF, V4L2_CID_HUE_AUTO),
    one(PU, 0x07, 2, 3, "SATURATION", Encoding::Unsigned, RANGE, V4L2_CID_SATURATION),
    one(PU, 0x08, 2, 4, "SHARPNESS", Encoding::Unsigned, RANGE, V4L2_CID_SHARPNESS),
    one(PU, 0x09, 2, 5, "GAMMA", Encoding::Unsigned, RANGE, V4L2_CID_GAMMA),
    one(PU, 0x0A, 2, 6, "WHITE_BALANCE_TEMPERATURE", Encoding::Unsigned, RANGE,
        V4L2_CID_WHITE_BALANCE_TEMPERATURE),
    one(PU, 0x0B, 1, 12, "WHITE_BALANCE_TEMPERATURE_AUTO", Encoding::Unsigned, DEF,
        V4L2_CID_AUTO_WHITE_BALANCE),
    pair(PU, 0x0C, 4, 7, "WHITE_BALANCE_COMPONENT", Encoding::Signed, RANGE, V4L2_CID_BLUE_BALANCE,
         V4L2_CID_RED_BALANCE),
    // Shares its V4L2 control with the temperature one, which the driver finds first when the
    // camera has both (uvc_find_control takes the lower bmControls bit).
    one(PU, 0x0D, 1, 13, "WHITE_BALANCE_COMPONENT_AUTO", Encoding::Unsigned, DEF,
        V4L2_CID_AUTO_WHITE_BALANCE),
    none(PU, 0x0E, 2, 14, "DIGITAL_MULTIPLIER"),
    none(PU, 0x0F, 2, 15, "DIGITAL_MULTIPLIER_LIMIT"),
    none(PU, 0x11, 1, 16, "ANALOG_VIDEO_STANDARD"),
    none(PU, 0x12, 1, 17, "ANALOG_LOCK_STATUS"),
};

// Auto-exposure menu entries (V4L2_EXPOSURE_AUTO ... APERTURE_PRIORITY) and their UVC mode bits
// (UVC 1.5, 4.2.2.1.2: manual 1, auto 2, shutter priority 4, aperture priority 8).
constexpr uint8_t kModeBits[] = {0x02, 0x01, 0x04, 0x08};

constexpr uint8_t kForward = 0x01;
constexpr uint8_t kBackward = 0xFF;

void putLe(int64_t value, int width, uint8_t* wire)
{
    const auto raw = static_cast<uint64_t>(value);
    for (int i = 0; i < width; ++i)
        wire[i] = static_cast<uint8_t>(raw >> (8 * i));
}

int64_t getLe(const uint8_t* wire, int width, bool isSigned)
{
    uint64_t raw = 0;
    for (int i = 0; i < width; ++i)
        raw |= static_cast<uint64_t>(wire[i]) << (8 * i);
    const int bits = 8 * width;
    if (isSigned && bits < 64 && (raw >> (bits - 1)) != 0)
        return static_cast<int64_t>(raw) - (int64_t{1} << bits);
    return static_cast<int64_t>(raw);
}

uint8_t directionOf(int64_t value)
{
    return value > 0 ? kForward : value < 0 ? kBackward : 0;
}

std::optional<int64_t> speedValue(uint8_t direction, uint8_t speed)
{
    switch (direction) {
    case 0:
        return 0;
    case kForward:
        return speed;
    case kBackward:
        return -int64_t{speed};
    default:
        return std::nullopt;
    }
}

}  // namespace

const Row* UvcControlMap::begin()
{
    return std::begin(kRows);
}

const Row* UvcControlMap::end()
{
    return std::end(kRows);
}

const Row* UvcControlMap::find(Unit unit, uint8_t selector)
{
    for (const Row& row : kRows) {
        if (row.unit == unit && row.selector == selector)
            return &row;
    }
    return nullptr;
}

void UvcControlMap::encode(Encoding encoding, const Field& field, int64_t value, uint8_t* wire)
{
    uint8_t* out = wire + field.offset;
    const int64_t magnitude = std::llabs(value);
    switch (encoding) {
    case Encoding::ModeBits:
        out[0] = modeBitOfMenuIndex(value);
        return;
    case Encoding::DirectionSpeed:
        out[0] = directionOf(value);
        out[1] = static_cast<uint8_t>(magnitude);
        return;
    case Encoding::ZoomSpeed:
        out[0] = directionOf(value);
        out[1] = 0;
        out[2] = static_cast<uint8_t>(magnitude);
        return;
    case Encoding::None:
    case Encoding::Unsigned:
    case Encoding::Signed:
        putLe(value, field.width, out);
        return;
    }
}

std::optional<int64_t> UvcControlMap::decode(Encoding encoding, const Field& field,
                                             const uint8_t* wire)
{
    const uint8_t* in = wire + field.offset;
    switch (encoding) {
    case Encoding::ModeBits:
        return menuIndexOfModeBit(in[0]);
    case Encoding::DirectionSpeed:
        return speedValue(in[0], in[1]);
    case Encoding::ZoomSpeed:
        // V4L2 zoom speed has no digital-zoom choice.
        if (in[1] != 0)
            return std::nullopt;
        return speedValue(in[0], in[2]);
    case Encoding::Unsigned:
        return getLe(in, field.width, false);
    case Encoding::Signed:
        return getLe(in, field.width, true);
    case Encoding::None:
        break;
    }
    return std::nullopt;
}

uint8_t UvcControlMap::modeBitOfMenuIndex(int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(std::size(kModeBits)))
        return 0;
    return kModeBits[index];
}

std::optional<int64_t> UvcControlMap::menuIndexOfModeBit(uint8_t bit)
{
    for (size_t i = 0; i < std::size(kModeBits); ++i) {
        if (kModeBits[i] == bit)
            return static_cast<int64_t>(i);
    }
    return std::nullopt;
}

}  // namespace vexa::pc::platform
