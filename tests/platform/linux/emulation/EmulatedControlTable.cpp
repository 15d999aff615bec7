#include "tests/platform/linux/emulation/EmulatedControlTable.h"

#include "platform/VideoControl.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstdlib>

namespace vexa::pc::test::uvcdriver {

namespace {

using platform::UvcRequest;

constexpr Entity CT = Entity::CameraTerminal;
constexpr Entity PU = Entity::ProcessingUnit;

// uvc_ctrls (uvc_ctrl.c:39-332), the extension-unit GPIO privacy control left out.
constexpr ControlInfo kControls[] = {
    {PU, 0x02, 0, 2, SetCur | GetRange | Restore},               // brightness
    {PU, 0x03, 1, 2, SetCur | GetRange | Restore},               // contrast
    {PU, 0x06, 2, 2, SetCur | GetRange | Restore | AutoUpdate},  // hue
    {PU, 0x07, 3, 2, SetCur | GetRange | Restore},               // saturation
    {PU, 0x08, 4, 2, SetCur | GetRange | Restore},               // sharpness
    {PU, 0x09, 5, 2, SetCur | GetRange | Restore},               // gamma
    {PU, 0x0A, 6, 2, SetCur | GetRange | Restore | AutoUpdate},  // white-balance temperature
    {PU, 0x0C, 7, 4, SetCur | GetRange | Restore | AutoUpdate},  // white-balance component
    {PU, 0x01, 8, 2, SetCur | GetRange | Restore},               // backlight compensation
    {PU, 0x04, 9, 2, SetCur | GetRange | Restore},               // gain
    {PU, 0x05, 10, 1, SetCur | GetCur | GetDef | Restore},       // power-line frequency
    {PU, 0x10, 11, 1, SetCur | GetCur | GetDef | Restore},       // hue auto
    {PU, 0x0B, 12, 1, SetCur | GetCur | GetDef | Restore},       // white-balance temperature auto
    {PU, 0x0D, 13, 1, SetCur | GetCur | GetDef | Restore},       // white-balance component auto
    {PU, 0x0E, 14, 2, SetCur | GetRange | Restore},              // digital multiplier
    {PU, 0x0F, 15, 2, SetCur | GetRange | Restore},              // digital multiplier limit
    {PU, 0x11, 16, 1, GetCur},                                   // analog video standard
    {PU, 0x12, 17, 1, GetCur},                                   // analog video lock status
    {CT, 0x01, 0, 1, SetCur | GetCur | Restore},                 // scanning mode
    {CT, 0x02, 1, 1, SetCur | GetCur | GetDef | GetRes | Restore},  // auto-exposure mode
    {CT, 0x03, 2, 1, SetCur | GetCur | Restore},                    // auto-exposure priority
    {CT, 0x04, 3, 4, SetCur | GetRange | Restore | AutoUpdate},     // exposure time absolute
    {CT, 0x05, 4, 1, SetCur | Restore},                             // exposure time relative
    {CT, 0x06, 5, 2, SetCur | GetRange | Restore | AutoUpdate},     // focus absolute
    {CT, 0x07, 6, 2, SetCur | GetMin | GetMax | GetRes | GetDef | AutoUpdate},   // focus relative
    {CT, 0x09, 7, 2, SetCur | GetRange | Restore | AutoUpdate},                  // iris absolute
    {CT, 0x0A, 8, 1, SetCur | AutoUpdate},                                       // iris relative
    {CT, 0x0B, 9, 2, SetCur | GetRange | Restore | AutoUpdate},                  // zoom absolute
    {CT, 0x0C, 10, 3, SetCur | GetMin | GetMax | GetRes | GetDef | AutoUpdate},  // zoom relative
    {CT, 0x0D, 11, 8, SetCur | GetRange | Restore | AutoUpdate},  // pan/tilt absolute
    {CT, 0x0E, 12, 4, SetCur | GetRange | AutoUpdate},            // pan/tilt relative
    {CT, 0x0F, 13, 2, SetCur | GetRange | Restore | AutoUpdate},  // roll absolute
    {CT, 0x10, 14, 2, SetCur | GetMin | GetMax | GetRes | GetDef | AutoUpdate},  // roll relative
    {CT, 0x08, 17, 1, SetCur | GetCur | GetDef | Restore},                       // focus auto
    {CT, 0x11, 18, 1, SetCur | GetCur | Restore | AutoUpdate},                   // privacy
};

// exposure_auto_controls and power_line_frequency_controls (uvc_ctrl.c:370-380).
constexpr uint8_t kExposureModes[] = {2, 1, 4, 8};
constexpr uint8_t kPowerLineFrequencies[] = {0, 1, 2, 3};

constexpr V4l2Type INT = V4l2Type::Integer;
constexpr V4l2Type BOOL = V4l2Type::Boolean;
constexpr DataType S = DataType::Signed;
constexpr DataType U = DataType::Unsigned;
constexpr DataType B = DataType::Boolean;
constexpr Codec FIELD = Codec::BitField;

constexpr Mapping plain(uint32_t id, Entity entity, uint8_t selector, uint8_t size, uint8_t offset,
                        V4l2Type type, DataType data, Codec codec = FIELD)
{
    return {id, entity, selector, size, offset, type, data, codec, nullptr, 0, 0, 0};
}

constexpr Mapping slave(uint32_t id, Entity entity, uint8_t selector, uint8_t size, uint8_t offset,
                        DataType data, uint32_t master, int32_t manual)
{
    return {id, entity, selector, size, offset, INT, data, FIELD, nullptr, 0, master, manual};
}

// uvc_ctrl_mappings (uvc_ctrl.c:434-714) without the GPIO privacy one.
const Mapping kMappings[] = {
    plain(V4L2_CID_BRIGHTNESS, PU, 0x02, 16, 0, INT, S),
    plain(V4L2_CID_CONTRAST, PU, 0x03, 16, 0, INT, U),
    slave(V4L2_CID_HUE, PU, 0x06, 16, 0, S, V4L2_CID_HUE_AUTO, 0),
    plain(V4L2_CID_SATURATION, PU, 0x07, 16, 0, INT, U),
    plain(V4L2_CID_SHARPNESS, PU, 0x08, 16, 0, INT, U),
    plain(V4L2_CID_GAMMA, PU, 0x09, 16, 0, INT, U),
    plain(V4L2_CID_BACKLIGHT_COMPENSATION, PU, 0x01, 16, 0, INT, U),
    plain(V4L2_CID_GAIN, PU, 0x04, 16, 0, INT, U),
    plain(V4L2_CID_HUE_AUTO, PU, 0x10, 1, 0, BOOL, B),
    {V4L2_CID_EXPOSURE_AUTO, CT, 0x02, 4, 0, V4l2Type::Menu, DataType::Bitmask, FIELD,
     kExposureModes, 0x0F, 0, 0},
    plain(V4L2_CID_EXPOSURE_AUTO_PRIORITY, CT, 0x03, 1, 0, BOOL, B),
    slave(V4L2_CID_EXPOSURE_ABSOLUTE, CT, 0x04, 32, 0, U, V4L2_CID_EXPOSURE_AUTO,
          V4L2_EXPOSURE_MANUAL),
    plain(V4L2_CID_AUTO_WHITE_BALANCE, PU, 0x0B, 1, 0, BOOL, B),
    slave(V4L2_CID_WHITE_BALANCE_TEMPERATURE, PU, 0x0A, 16, 0, U, V4L2_CID_AUTO_WHITE_BALANCE, 0),
    plain(V4L2_CID_AUTO_WHITE_BALANCE, PU, 0x0D, 1, 0, BOOL, B),
    slave(V4L2_CID_BLUE_BALANCE, PU, 0x0C, 16, 0, S, V4L2_CID_AUTO_WHITE_BALANCE, 0),
    slave(V4L2_CID_RED_BALANCE, PU, 0x0C, 16, 16, S, V4L2_CID_AUTO_WHITE_BALANCE, 0),
    slave(V4L2_CID_FOCUS_ABSOLUTE, CT, 0x06, 16, 0, U, V4L2_CID_FOCUS_AUTO, 0),
    plain(V4L2_CID_FOCUS_AUTO, CT, 0x08, 1, 0, BOOL, B),
    plain(V4L2_CID_IRIS_ABSOLUTE, CT, 0x09, 16, 0, INT, U),
    plain(V4L2_CID_IRIS_RELATIVE, CT, 0x0A, 8, 0, INT, S),
    plain(V4L2_CID_ZOOM_ABSOLUTE, CT, 0x0B, 16, 0, INT, U),
    plain(V4L2_CID_ZOOM_CONTINUOUS, CT, 0x0C, 0, 0, INT, S, Codec::Zoom),
    plain(V4L2_CID_PAN_ABSOLUTE, CT, 0x0D, 32, 0, INT, S),
    plain(V4L2_CID_TILT_ABSOLUTE, CT, 0x0D, 32, 32, INT, S),
    plain(V4L2_CID_PAN_SPEED, CT, 0x0E, 16, 0, INT, S, Codec::RelativeSpeed),
    plain(V4L2_CID_TILT_SPEED, CT, 0x0E, 16, 16, INT, S, Codec::RelativeSpeed),
    plain(V4L2_CID_PRIVACY, CT, 0x11, 1, 0, BOOL, B),
};

// uvc_ctrl_power_line_mapping_uvc11 and _uvc15 (uvc_ctrl.c:740-772): disabled, 50 Hz, 60 Hz,
// and from UVC 1.5 on auto, whatever the device's own range.
const Mapping kPowerLineUvc11{
    V4L2_CID_POWER_LINE_FREQUENCY, PU,   0x05, 2, 0, V4l2Type::Menu, DataType::Enum, FIELD,
    kPowerLineFrequencies,         0x07, 0,    0};
const Mapping kPowerLineUvc15{
    V4L2_CID_POWER_LINE_FREQUENCY, PU,   0x05, 2, 0, V4l2Type::Menu, DataType::Enum, FIELD,
    kPowerLineFrequencies,         0x0F, 0,    0};

// uvc_get_le_value (uvc_ctrl.c:870-901): the bit field, sign-extended for signed data.
int32_t leValue(const Mapping& m, const uint8_t* data)
{
    uint64_t raw = 0;
    for (int bit = 0; bit < m.sizeBits; ++bit) {
        const int at = m.offsetBits + bit;
        raw |= uint64_t((data[at / 8] >> (at % 8)) & 1) << bit;
    }
    if (m.dataType == DataType::Signed && m.sizeBits > 0 && m.sizeBits < 64
        && ((raw >> (m.sizeBits - 1)) & 1) != 0)
        raw |= ~uint64_t(0) << m.sizeBits;
    return int32_t(uint32_t(raw));
}

// uvc_set_le_value (uvc_ctrl.c:907-931).
void setLeValue(const Mapping& m, int32_t value, uint8_t* data)
{
    for (int bit = 0; bit < m.sizeBits; ++bit) {
        const int at = m.offsetBits + bit;
        const auto mask = uint8_t(1u << (at % 8));
        const bool on = bit < 32 && ((uint32_t(value) >> bit) & 1) != 0;
        data[at / 8] = uint8_t(on ? data[at / 8] | mask : data[at / 8] & ~mask);
    }
}

uint8_t directionOf(int32_t value)
{
    return value == 0 ? 0 : value > 0 ? 1 : 0xFF;
}

}  // namespace

const ControlInfo* controlAt(Entity entity, uint8_t index)
{
    const auto it = std::find_if(
        std::begin(kControls), std::end(kControls),
        [&](const ControlInfo& c) { return c.entity == entity && c.index == index; });
    return it == std::end(kControls) ? nullptr : it;
}

QList<const Mapping*> mappingsOf(const ControlInfo& control, uint16_t bcdUvc)
{
    QList<const Mapping*> mappings;
    for (const Mapping& m : kMappings) {
        if (m.entity == control.entity && m.selector == control.selector)
            mappings << &m;
    }
    const Mapping& powerLine = bcdUvc < 0x0150 ? kPowerLineUvc11 : kPowerLineUvc15;
    if (powerLine.entity == control.entity && powerLine.selector == control.selector)
        mappings << &powerLine;
    return mappings;
}

int32_t getValue(const Mapping& m, uint8_t query, const uint8_t* data)
{
    const bool current = query == uint8_t(UvcRequest::GetCur);
    switch (m.codec) {
    case Codec::Zoom: {
        if (!current)
            return data[2];
        const auto zoom = int8_t(data[0]);
        return zoom == 0 ? 0 : zoom > 0 ? data[2] : -int32_t(data[2]);
    }
    case Codec::RelativeSpeed: {
        const uint8_t* at = data + m.offsetBits / 8;
        const auto direction = int8_t(at[0]);
        if (current)
            return direction == 0 ? 0 : direction > 0 ? at[1] : -int32_t(at[1]);
        return query == uint8_t(UvcRequest::GetMin) ? -int32_t(at[1]) : at[1];
    }
    case Codec::BitField:
        break;
    }
    return leValue(m, data);
}

void setValue(const Mapping& m, int32_t value, uint8_t* data)
{
    switch (m.codec) {
    case Codec::Zoom:
        data[0] = directionOf(value);
        data[2] = uint8_t(std::min<int64_t>(std::llabs(value), 0xFF));
        return;
    case Codec::RelativeSpeed: {
        uint8_t* at = data + m.offsetBits / 8;
        at[0] = directionOf(value);
        at[1] = uint8_t(std::min<int64_t>(std::llabs(value), 0xFF));
        return;
    }
    case Codec::BitField:
        setLeValue(m, value, data);
        return;
    }
}

int32_t currentValue(const Mapping& m, const uint8_t* data)
{
    const int32_t value = getValue(m, uint8_t(UvcRequest::GetCur), data);
    if (m.type != V4l2Type::Menu)
        return value;
    for (int i = 0; i < 32 && (1u << i) <= m.menuMask; ++i) {
        if ((m.menuMask & (1u << i)) != 0 && m.menuValues[i] == value)
            return i;
    }
    return value;  // a value of no entry is passed on as it is
}

int menuMinimum(const Mapping& m)
{
    return m.menuMask == 0 ? -1 : __builtin_ctz(m.menuMask);
}

int menuMaximum(const Mapping& m)
{
    return m.menuMask == 0 ? -1 : 31 - __builtin_clz(m.menuMask);
}

}  // namespace vexa::pc::test::uvcdriver
