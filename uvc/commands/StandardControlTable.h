#pragma once

#include <cstdint>

namespace vexa::pc {

// Index of a standard camera-terminal or processing-unit control in kStandardControls.
// Camera-terminal controls come first (0-19), processing-unit controls after (20-38); both follow
// the selector order of UVC 1.5 except that FOCUS_SIMPLE follows FOCUS_RELATIVE, CONTRAST_AUTO
// follows CONTRAST and HUE_AUTO follows HUE.
enum UvcCtrlSelectorType : int {
    UvcCtScanningMode = 0,
    UvcCtAeMode,
    UvcCtAePriority,
    UvcCtExposureTimeAbsolute,
    UvcCtExposureTimeRelative,
    UvcCtFocusAbsolute,
    UvcCtFocusRelative,
    UvcCtFocusSimple,
    UvcCtFocusAuto,
    UvcCtIrisAbsolute,
    UvcCtIrisRelative,
    UvcCtZoomAbsolute,
    UvcCtZoomRelative,
    UvcCtPanTiltAbsolute,
    UvcCtPanTiltRelative,
    UvcCtRollAbsolute,
    UvcCtRollRelative,
    UvcCtPrivacy,
    UvcCtWindow,
    UvcCtRegionOfInterest,
    UvcPuBacklightCompensation,  // 20
    UvcPuBrightness,
    UvcPuContrast,
    UvcPuContrastAuto,
    UvcPuGain,
    UvcPuPowerLineFrequency,
    UvcPuHue,
    UvcPuHueAuto,
    UvcPuSaturation,
    UvcPuSharpness,
    UvcPuGamma,
    UvcPuWhiteBalanceTemperature,
    UvcPuWhiteBalanceTemperatureAuto,
    UvcPuWhiteBalanceComponent,
    UvcPuWhiteBalanceComponentAuto,
    UvcPuDigitalMultiplier,
    UvcPuDigitalMultiplierLimit,
    UvcPuAnalogVideoStandard,
    UvcPuAnalogLockStatus,  // 38
    UvcCtrlEnd,             // 39: end marker, addresses nothing
};

enum class UvcUnitKind : uint8_t {
    CameraTerminal = 1,
    ProcessingUnit = 2,
    End = 3,
};

// One standard control: where it lives, how long its value is, and which bit of its unit's
// bmControls announces it (UVC 1.5, tables 3-6, 3-8 and 4-1).
struct StandardControlRow
{
    UvcUnitKind unit;
    uint8_t selector;
    uint8_t length;
    int bmControlsBit;
    const char* name;
};

inline constexpr int kStandardControlCount = UvcCtrlEnd;
inline constexpr int kFirstProcessingUnitControl = UvcPuBacklightCompensation;

// Rows 0-38 and the end marker (row 39).
extern const StandardControlRow kStandardControls[kStandardControlCount + 1];

// Value buffer of a table request: as long as the longest control value (WINDOW, 12 bytes).
struct UvcUTCtrlRequest
{
    uint8_t data[12] = {};
};

}  // namespace vexa::pc
