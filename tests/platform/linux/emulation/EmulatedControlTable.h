#pragma once

#include <QList>

#include <cstdint>

namespace vexa::pc::test {

// uvcvideo's own tables of the standard controls (drivers/media/usb/uvc/uvc_ctrl.c in Debian 12's
// 6.1): which UVC controls it knows and which requests it makes of them (uvc_ctrls), and how
// V4L2 controls map onto their bits (uvc_ctrl_mappings and the power-line-frequency mappings).
// Nothing here comes from the camera: the device adds only its bmControls, its GET_INFO bits and
// its answers.
namespace uvcdriver {

enum class Entity : uint8_t { CameraTerminal = 1, ProcessingUnit = 2 };

// UVC_CTRL_FLAG_* of <linux/uvcvideo.h>, repeated so that the tables read as the driver's do.
enum Flag : uint32_t {
    SetCur = 1u << 0,
    GetCur = 1u << 1,
    GetMin = 1u << 2,
    GetMax = 1u << 3,
    GetRes = 1u << 4,
    GetDef = 1u << 5,
    Restore = 1u << 6,
    AutoUpdate = 1u << 7,
    Asynchronous = 1u << 8,
    GetRange = GetCur | GetMin | GetMax | GetRes | GetDef,
};

// One UVC control the driver knows: its entity, selector, the bmControls bit ("index") that
// announces it, its size in bytes and the flags it starts with (uvc_ctrl.c:39-332).
struct ControlInfo
{
    Entity entity;
    uint8_t selector;
    uint8_t index;
    uint8_t size;
    uint32_t flags;
};

enum class DataType : uint8_t { Signed, Unsigned, Boolean, Enum, Bitmask };
// The mapping's own value functions: the bit field, or the zoom and relative-speed encodings
// (uvc_ctrl_get_zoom / uvc_ctrl_get_rel_speed and their setters, uvc_ctrl.c:382-432).
enum class Codec : uint8_t { BitField, Zoom, RelativeSpeed };
enum class V4l2Type : uint8_t { Integer, Boolean, Menu };

struct Mapping
{
    uint32_t id;
    Entity entity;
    uint8_t selector;
    uint8_t sizeBits;
    uint8_t offsetBits;
    V4l2Type type;
    DataType dataType;
    Codec codec;
    const uint8_t* menuValues;  // menu entry i is UVC value menuValues[i]
    uint32_t menuMask;
    uint32_t masterId;     // 0: none
    int32_t masterManual;  // the master's value under which this control may be set
};

// The control the driver knows at bmControls bit `index` of `entity`; null when it knows none
// there (CONTRAST_AUTO, FOCUS_SIMPLE, WINDOW, ...): such a control has no V4L2 counterpart.
const ControlInfo* controlAt(Entity entity, uint8_t index);

// The mappings the driver adds to a control, in its order: the common ones, then the
// power-line frequency's, whose menu depends on the device's bcdUVC (uvc_ctrl.c:2638-2656).
QList<const Mapping*> mappingsOf(const ControlInfo& control, uint16_t bcdUvc);

// mapping->get and mapping->set: the V4L2 value of `query`'s data, and the data of a value.
// For GET_CUR of a menu, __uvc_ctrl_get_value's turn from UVC value to menu index follows.
int32_t getValue(const Mapping& mapping, uint8_t query, const uint8_t* data);
void setValue(const Mapping& mapping, int32_t value, uint8_t* data);
// __uvc_ctrl_get_value: GET_CUR data as the V4L2 value, menus as their index.
int32_t currentValue(const Mapping& mapping, const uint8_t* data);

// ffs(menu_mask) - 1 and fls(menu_mask) - 1.
int menuMinimum(const Mapping& mapping);
int menuMaximum(const Mapping& mapping);

}  // namespace uvcdriver
}  // namespace vexa::pc::test
