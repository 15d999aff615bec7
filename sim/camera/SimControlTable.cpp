#include "sim/camera/SimControlTable.h"

namespace vexa::pc::sim {

namespace {

constexpr SimUnitKind CT = SimUnitKind::CameraTerminal;
constexpr SimUnitKind PU = SimUnitKind::ProcessingUnit;
constexpr uint8_t RW = kInfoGet | kInfoSet;

constexpr SimControlField u8(int64_t min, int64_t max, int64_t def, uint8_t offset = 0,
                             int64_t res = 1)
{
    return {offset, 1, false, min, max, res, def};
}

// A mode bitmap: GET_RES reports the supported modes, SET_CUR takes exactly one of them.
constexpr SimControlField modes(int64_t supported, int64_t def)
{
    return {0, 1, false, 0, 0, supported, def};
}

constexpr SimControlField u16(int64_t min, int64_t max, int64_t def, int64_t res = 1)
{
    return {0, 2, false, min, max, res, def};
}

// The direction of a relative move: 1, 0xFF (-1) or 0 to stop.
constexpr SimControlField direction(uint8_t offset)
{
    return {offset, 1, true, -1, 1, 1, 0, SimControlField::Role::Direction};
}

constexpr SimControlField speed(int64_t max, int64_t def, uint8_t offset)
{
    return {offset, 1, false, 0, max, 1, def, SimControlField::Role::Speed};
}

constexpr SimControlField s16(int64_t min, int64_t max, int64_t def)
{
    return {0, 2, true, min, max, 1, def};
}

constexpr SimControlField s32(int64_t min, int64_t max, int64_t def, uint8_t offset, int64_t res)
{
    return {offset, 4, true, min, max, res, def};
}

// Selectors, lengths and bmControls bits are the ones UVC 1.5 assigns (appendix A, 3.7.2).
// Ranges are the camera's: exposure in 100 us units, pan and tilt absolute in arc seconds
// (+-170 and +-90 degrees), white balance in kelvin. The zoom range is set per model.
const std::vector<SimControlDef> kControls{
    // AE_MODE: manual 1, auto 2, shutter priority 4, aperture priority 8; default aperture
    // priority.
    {CT, 0x02, "AE_MODE", 1, 1, RW, true, 1, {{modes(0x0F, 8)}}},
    {CT, 0x03, "AE_PRIORITY", 1, 2, RW, false, 1, {{u8(0, 1, 0)}}},
    // 1/10000 s to 0.4 s; at start 1/100 s.
    {CT, 0x04, "EXPOSURE_TIME_ABSOLUTE", 4, 3, RW, false, 1, {{{0, 4, false, 1, 4000, 1, 100}}}},
    {CT, 0x06, "FOCUS_ABSOLUTE", 2, 5, RW, false, 1, {{u16(0, 255, 128)}}},
    {CT, 0x08, "FOCUS_AUTO", 1, 17, RW, false, 1, {{u8(0, 1, 1)}}},
    {CT, 0x0B, "ZOOM_ABSOLUTE", 2, 9, RW, false, 1, {{u16(100, 200, 100)}}},
    // bZoom (stop 0, tele 1, wide 0xFF), bDigitalZoom, bSpeed.
    {CT,
     0x0C,
     "ZOOM_RELATIVE",
     3,
     10,
     RW,
     false,
     3,
     {{direction(0), u8(0, 1, 0, 1), speed(7, 1, 2)}}},
    {CT,
     0x0D,
     "PANTILT_ABSOLUTE",
     8,
     11,
     RW,
     false,
     2,
     {{s32(-612000, 612000, 0, 0, 3600), s32(-324000, 324000, 0, 4, 3600)}}},
    // bPanRelative, bPanSpeed, bTiltRelative, bTiltSpeed; direction 1, 0xFF or 0 (stop).
    {CT,
     0x0E,
     "PANTILT_RELATIVE",
     4,
     12,
     RW,
     false,
     4,
     {{direction(0), speed(30, 1, 1), direction(2), speed(20, 1, 3)}}},
    {CT, 0x11, "PRIVACY", 1, 18, RW, false, 1, {{u8(0, 1, 0)}}},

    // Exposure compensation in 19 steps of a third of a stop, -3 EV to +3 EV: 9 is 0 EV.
    {PU, 0x01, "BACKLIGHT_COMPENSATION", 2, 8, RW, false, 1, {{u16(0, 18, 9)}}},
    {PU, 0x02, "BRIGHTNESS", 2, 0, RW, false, 1, {{s16(-64, 64, 0)}}},
    {PU, 0x03, "CONTRAST", 2, 1, RW, false, 1, {{u16(0, 100, 50)}}},
    {PU, 0x13, "CONTRAST_AUTO", 1, 18, RW, false, 1, {{u8(0, 1, 0)}}},
    // Steps of ISO 100: 1 is ISO 100, 48 is ISO 4800.
    {PU, 0x04, "GAIN", 2, 9, RW, false, 1, {{u16(0, 48, 1)}}},
    // 0 disabled, 1 50 Hz, 2 60 Hz.
    {PU, 0x05, "POWER_LINE_FREQUENCY", 1, 10, RW, false, 1, {{u8(0, 2, 1)}}},
    {PU, 0x06, "HUE", 2, 2, RW, false, 1, {{s16(-180, 180, 0)}}},
    {PU, 0x10, "HUE_AUTO", 1, 11, RW, false, 1, {{u8(0, 1, 0)}}},
    {PU, 0x07, "SATURATION", 2, 3, RW, false, 1, {{u16(0, 100, 64)}}},
    {PU, 0x08, "SHARPNESS", 2, 4, RW, false, 1, {{u16(0, 100, 50)}}},
    {PU, 0x09, "GAMMA", 2, 5, RW, false, 1, {{u16(100, 500, 300)}}},
    {PU, 0x0A, "WHITE_BALANCE_TEMPERATURE", 2, 6, RW, false, 1, {{u16(2800, 6500, 4600, 10)}}},
    {PU, 0x0B, "WHITE_BALANCE_TEMPERATURE_AUTO", 1, 12, RW, false, 1, {{u8(0, 1, 1)}}},
};

}  // namespace

const std::vector<SimControlDef>& simControlTable()
{
    return kControls;
}

}  // namespace vexa::pc::sim
