#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vexa::pc::sim {

// Settings and switches of a camera that its status record reports and the control socket's
// `set` command changes. Values are plain integers in the camera's own units.
enum class SimField {
    AiTargetLock,       // extension-unit selector 3
    GestureControl,     // selector 4: on while either gesture is on; switches both
    GimbalLock,         // selector 5, gimbal command 0x022: the gimbal holds still
    RunState,           // 1 awake, 3 asleep; reported as 4 while PRIVACY is on
    Hdr,                // setting item 0x01
    FaceExposure,       // 0x03
    NoiseCancellation,  // 0x0A
    SleepTime,          // 0x0B, seconds, signed 16-bit
    ScreenMode,         // 0x0C, 0 landscape, 1 portrait
    PortraitMode,       // 0x12
    MediaMode,          // 0x00
    FieldOfView,        // 0x04
    BackgroundMode,     // 0x05
    MaskLevel,          // 0x06
    ButtonMode,         // 0x07
    ButtonAction,       // 0x08, three bytes, first in the low byte
    AutoFramingMode,    // 0x0D, first value
    AutoFramingSize,    // 0x0D, second value
    ImageReplace,       // 0x0E, two bytes, first in the low byte
    BackgroundColor,    // 0x10
    BackgroundEnabled,  // 0x11 (the item carries the inverted flag)
    FaceFocus,          // camera command 0x3D2
    AiEnabled,          // AI command 0x051; tracking runs when on
    GestureTarget,      // AI command 0x090, gesture 0
    GestureZoom,        // AI command 0x090, gesture 1
    TrackMode,          // AI command 0x091 in landscape: 0 standard, 1 headroom, 2 motion
    TrackModeVertical,  // AI command 0x091 in portrait
    GestureZoomFactor,  // AI command 0x093, thousandths
    AntiFlicker,        // processing-unit POWER_LINE_FREQUENCY
    Zoom,               // camera-terminal ZOOM_ABSOLUTE
    ManualFocus,        // camera-terminal FOCUS_ABSOLUTE
    AutoFocus,          // camera-terminal FOCUS_AUTO
    Privacy,            // camera-terminal PRIVACY
    AiButtonSwitch,     // AI command 0x094
    Count
};

inline constexpr int kSimFieldCount = static_cast<int>(SimField::Count);

QString simFieldName(SimField field);
std::optional<SimField> simFieldByName(const QString& name);
QStringList simFieldNames();

}  // namespace vexa::pc::sim
