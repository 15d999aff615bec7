#include "uvc/commands/StandardControlTable.h"

namespace vexa::pc {

namespace {
constexpr UvcUnitKind CT = UvcUnitKind::CameraTerminal;
constexpr UvcUnitKind PU = UvcUnitKind::ProcessingUnit;
}  // namespace

// Selectors: UVC 1.5 A.9.4 (camera terminal) and A.9.5 (processing unit).
const StandardControlRow kStandardControls[kStandardControlCount + 1] = {
    {CT, 0x01, 1, 0, "SCANNING_MODE"},
    {CT, 0x02, 1, 1, "AE_MODE"},
    {CT, 0x03, 1, 2, "AE_PRIORITY"},
    {CT, 0x04, 4, 3, "EXPOSURE_TIME_ABSOLUTE"},
    {CT, 0x05, 1, 4, "EXPOSURE_TIME_RELATIVE"},
    {CT, 0x06, 2, 5, "FOCUS_ABSOLUTE"},
    {CT, 0x07, 2, 6, "FOCUS_RELATIVE"},
    {CT, 0x12, 1, 19, "FOCUS_SIMPLE"},
    {CT, 0x08, 1, 17, "FOCUS_AUTO"},
    {CT, 0x09, 2, 7, "IRIS_ABSOLUTE"},
    {CT, 0x0A, 1, 8, "IRIS_RELATIVE"},
    {CT, 0x0B, 2, 9, "ZOOM_ABSOLUTE"},
    {CT, 0x0C, 3, 10, "ZOOM_RELATIVE"},
    {CT, 0x0D, 8, 11, "PANTILT_ABSOLUTE"},
    {CT, 0x0E, 4, 12, "PANTILT_RELATIVE"},
    {CT, 0x0F, 2, 13, "ROLL_ABSOLUTE"},
    {CT, 0x10, 2, 14, "ROLL_RELATIVE"},
    {CT, 0x11, 1, 18, "PRIVACY"},
    {CT, 0x13, 12, 20, "WINDOW"},
    {CT, 0x14, 10, 21, "REGION_OF_INTEREST"},
    {PU, 0x01, 2, 8, "BACKLIGHT_COMPENSATION"},
    {PU, 0x02, 2, 0, "BRIGHTNESS"},
    {PU, 0x03, 2, 1, "CONTRAST"},
    {PU, 0x13, 1, 18, "CONTRAST_AUTO"},
    {PU, 0x04, 2, 9, "GAIN"},
    {PU, 0x05, 1, 10, "POWER_LINE_FREQUENCY"},
    {PU, 0x06, 2, 2, "HUE"},
    {PU, 0x10, 1, 11, "HUE_AUTO"},
    {PU, 0x07, 2, 3, "SATURATION"},
    {PU, 0x08, 2, 4, "SHARPNESS"},
    {PU, 0x09, 2, 5, "GAMMA"},
    {PU, 0x0A, 2, 6, "WHITE_BALANCE_TEMPERATURE"},
    {PU, 0x0B, 1, 12, "WHITE_BALANCE_TEMPERATURE_AUTO"},
    {PU, 0x0C, 4, 7, "WHITE_BALANCE_COMPONENT"},
    {PU, 0x0D, 1, 13, "WHITE_BALANCE_COMPONENT_AUTO"},
    {PU, 0x0E, 2, 14, "DIGITAL_MULTIPLIER"},
    {PU, 0x0F, 2, 15, "DIGITAL_MULTIPLIER_LIMIT"},
    {PU, 0x11, 1, 16, "ANALOG_VIDEO_STANDARD"},
    {PU, 0x12, 1, 17, "ANALOG_LOCK_STATUS"},
    {UvcUnitKind::End, 0xFF, 0xFF, -1, "END"},
};

}  // namespace vexa::pc
