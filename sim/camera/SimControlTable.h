#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vexa::pc::sim {

// The two standard units whose controls a KALVEN camera implements (UVC 1.5, 4.2.2.1 and
// 4.2.2.3).
enum class SimUnitKind { CameraTerminal = 1, ProcessingUnit = 2 };

// GET_INFO capability bits (UVC 1.5, 4.1.2).
inline constexpr uint8_t kInfoGet = 0x01;
inline constexpr uint8_t kInfoSet = 0x02;
inline constexpr uint8_t kInfoAutoUpdate = 0x08;

// Values of the video-control interface's request-error-code control (UVC 1.5, 4.2.1.2): why
// the last request stalled, or 0 when it did not.
enum class SimRequestError : uint8_t {
    None = 0,
    NotReady = 1,
    WrongState = 2,
    Power = 3,
    OutOfRange = 4,
    InvalidUnit = 5,
    InvalidControl = 6,
    InvalidRequest = 7,
    InvalidValue = 8,
};

// One field of a control's value: little-endian, `width` bytes at `offset`. A relative control
// (PANTILT_RELATIVE, ZOOM_RELATIVE) has direction fields (1, 0xFF, 0 to stop) and speed fields.
struct SimControlField
{
    enum class Role : uint8_t { Value, Direction, Speed };

    uint8_t offset = 0;
    uint8_t width = 0;
    bool isSigned = false;
    int64_t min = 0;
    int64_t max = 0;
    int64_t res = 0;
    int64_t def = 0;
    Role role = Role::Value;
};

// One standard control as the camera implements it. A control whose value is a mode bitmap
// (AE_MODE) answers GET_RES with the supported modes and has no GET_MIN / GET_MAX.
struct SimControlDef
{
    SimUnitKind unit;
    uint8_t selector;
    const char* name;
    uint8_t length;
    uint8_t bmControlsBit;
    uint8_t info;
    bool isBitmap;
    uint8_t fieldCount;
    std::array<SimControlField, 4> fields;
};

// The controls every simulated camera implements; any other selector stalls.
const std::vector<SimControlDef>& simControlTable();

// Size of the bmControls bitmaps the camera reports for both units.
inline constexpr int kBmControlsSize = 3;

}  // namespace vexa::pc::sim
