#include "tests/platform/linux/emulation/EmulatedV4l2Controls.h"

#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace vexa::pc::test {

using platform::UvcRequest;

namespace {

using Kind = EmulatedV4l2Controls::Kind;
using Mapping = EmulatedV4l2Controls::Mapping;

constexpr uint8_t CT = 1;
constexpr uint8_t PU = 2;

// The V4L2 controls of the camera terminal (UVC 1.5, 4.2.2.1) and the processing unit
// (4.2.2.3), as bit fields of the UVC control values. Auto white balance belongs to whichever
// of the two auto white-balance controls the camera has, the temperature one first.
constexpr Mapping kMappings[] = {
    {V4L2_CID_EXPOSURE_AUTO, CT, 0x02, 1, 0, 8, false, Kind::ExposureMenu},
    {V4L2_CID_EXPOSURE_AUTO_PRIORITY, CT, 0x03, 1, 0, 8, false, Kind::Boolean},
    {V4L2_CID_EXPOSURE_ABSOLUTE, CT, 0x04, 4, 0, 32, false, Kind::Integer},
    {V4L2_CID_FOCUS_ABSOLUTE, CT, 0x06, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_FOCUS_AUTO, CT, 0x08, 1, 0, 8, false, Kind::Boolean},
    {V4L2_CID_IRIS_ABSOLUTE, CT, 0x09, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_IRIS_RELATIVE, CT, 0x0A, 1, 0, 8, true, Kind::Integer},
    {V4L2_CID_ZOOM_ABSOLUTE, CT, 0x0B, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_ZOOM_CONTINUOUS, CT, 0x0C, 3, 0, 24, false, Kind::ZoomSpeed},
    {V4L2_CID_PAN_ABSOLUTE, CT, 0x0D, 8, 0, 32, true, Kind::Integer},
    {V4L2_CID_TILT_ABSOLUTE, CT, 0x0D, 8, 32, 32, true, Kind::Integer},
    {V4L2_CID_PAN_SPEED, CT, 0x0E, 4, 0, 16, false, Kind::RelativeSpeed},
    {V4L2_CID_TILT_SPEED, CT, 0x0E, 4, 16, 16, false, Kind::RelativeSpeed},
    {V4L2_CID_PRIVACY, CT, 0x11, 1, 0, 8, false, Kind::Boolean},
    {V4L2_CID_BACKLIGHT_COMPENSATION, PU, 0x01, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_BRIGHTNESS, PU, 0x02, 2, 0, 16, true, Kind::Integer},
    {V4L2_CID_CONTRAST, PU, 0x03, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_GAIN, PU, 0x04, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_POWER_LINE_FREQUENCY, PU, 0x05, 1, 0, 8, false, Kind::Menu},
    {V4L2_CID_HUE, PU, 0x06, 2, 0, 16, true, Kind::Integer},
    {V4L2_CID_HUE_AUTO, PU, 0x10, 1, 0, 8, false, Kind::Boolean},
    {V4L2_CID_SATURATION, PU, 0x07, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_SHARPNESS, PU, 0x08, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_GAMMA, PU, 0x09, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, PU, 0x0A, 2, 0, 16, false, Kind::Integer},
    {V4L2_CID_AUTO_WHITE_BALANCE, PU, 0x0B, 1, 0, 8, false, Kind::Boolean},
    {V4L2_CID_BLUE_BALANCE, PU, 0x0C, 4, 0, 16, false, Kind::Integer},
    {V4L2_CID_RED_BALANCE, PU, 0x0C, 4, 16, 16, false, Kind::Integer},
    {V4L2_CID_AUTO_WHITE_BALANCE, PU, 0x0D, 1, 0, 8, false, Kind::Boolean},
};

// The auto-exposure menu, entry by entry: the UVC mode bits of auto, manual, shutter priority and
// aperture priority.
constexpr uint8_t kExposureModes[] = {0x02, 0x01, 0x04, 0x08};

constexpr uint8_t kInfoGet = 0x01;
constexpr uint8_t kInfoSet = 0x02;
constexpr uint8_t kInfoAutoUpdate = 0x08;
constexpr int kMaxValue = 8;  // the longest UVC value among the mapped controls

uint8_t unitIdOf(const EmulatedCamera& camera, const Mapping& m)
{
    const sim::SimUnitIds ids = camera.camera->unitIds();
    return m.unit == CT ? ids.cameraTerminal : ids.processingUnit;
}

int64_t speedOf(uint8_t direction, uint8_t speed)
{
    return direction == 0x01 ? speed : direction == 0xFF ? -int64_t(speed) : 0;
}

bool isMenu(Kind kind)
{
    return kind == Kind::Menu || kind == Kind::ExposureMenu;
}

uint32_t typeOf(Kind kind)
{
    return kind == Kind::Boolean ? V4L2_CTRL_TYPE_BOOLEAN : isMenu(kind) ? V4L2_CTRL_TYPE_MENU : V4L2_CTRL_TYPE_INTEGER;
}

bool sameUvcControl(const Mapping& a, const Mapping& b)
{
    return a.unit == b.unit && a.selector == b.selector;
}

}  // namespace

// The UVC control values one call reads and writes, each read at most once.
class EmulatedV4l2Controls::UvcValues
{
public:
    // The control's current value, read from the camera on first use; null when that fails.
    const uint8_t* current(const EmulatedCamera& camera, const Mapping& m)
    {
        Entry& entry = this->entry(m);
        if (!entry.read) {
            if (camera.request(UvcRequest::GetCur, unitIdOf(camera, m), m.selector, entry.value, m.uvcSize) != m.uvcSize)
                return nullptr;
            entry.read = true;
        }
        return entry.value;
    }
    // The value to be written to the control.
    uint8_t* pending(const Mapping& m)
    {
        Entry& entry = this->entry(m);
        entry.written = true;
        return entry.value;
    }
    bool commit(const EmulatedCamera& camera)
    {
        for (Entry& entry : m_entries) {
            const Mapping& m = *entry.mapping;
            if (entry.written
                && camera.request(UvcRequest::SetCur, unitIdOf(camera, m), m.selector, entry.value, m.uvcSize)
                       != m.uvcSize) {
                return false;
            }
        }
        return true;
    }

private:
    struct Entry
    {
        const Mapping* mapping = nullptr;
        bool read = false;
        bool written = false;
        uint8_t value[kMaxValue] = {};
    };
    Entry& entry(const Mapping& m)
    {
        for (Entry& entry : m_entries) {
            if (sameUvcControl(*entry.mapping, m))
                return entry;
        }
        m_entries.push_back(Entry{&m});
        return m_entries.back();
    }
    std::vector<Entry> m_entries;
};

EmulatedV4l2Controls::EmulatedV4l2Controls(const EmulatedCamera& camera)
{
    for (const Mapping& mapping : kMappings) {
        if (!find(mapping.id))
            learn(camera, mapping);
    }
}

int64_t EmulatedV4l2Controls::read(const Mapping& m, const uint8_t* value)
{
    const uint8_t* at = value + m.offsetBits / 8;
    switch (m.kind) {
    case Kind::ExposureMenu:
        for (size_t i = 0; i < std::size(kExposureModes); ++i) {
            if (kExposureModes[i] == at[0])
                return int64_t(i);
        }
        return -1;
    case Kind::RelativeSpeed:
        return speedOf(at[0], at[1]);
    case Kind::ZoomSpeed:
        return speedOf(at[0], at[2]);
    default:
        break;
    }
    uint64_t raw = 0;
    for (int i = 0; i < m.sizeBits / 8; ++i)
        raw |= uint64_t(at[i]) << (8 * i);
    if (m.isSigned && m.sizeBits < 64 && (raw >> (m.sizeBits - 1)) != 0)
        return int64_t(raw) - (int64_t(1) << m.sizeBits);
    return int64_t(raw);
}

void EmulatedV4l2Controls::write(const Mapping& m, int64_t v, uint8_t* value)
{
    uint8_t* at = value + m.offsetBits / 8;
    const uint8_t direction = v > 0 ? 0x01 : v < 0 ? 0xFF : 0x00;
    switch (m.kind) {
    case Kind::ExposureMenu:
        at[0] = kExposureModes[v];
        return;
    case Kind::RelativeSpeed:
        at[0] = direction;
        at[1] = uint8_t(std::llabs(v));
        return;
    case Kind::ZoomSpeed:
        at[0] = direction;
        at[1] = 0;
        at[2] = uint8_t(std::llabs(v));
        return;
    default:
        break;
    }
    for (int i = 0; i < m.sizeBits / 8; ++i)
        at[i] = uint8_t(uint64_t(v) >> (8 * i));
}

void EmulatedV4l2Controls::learn(const EmulatedCamera& camera, const Mapping& m)
{
    const uint8_t unit = unitIdOf(camera, m);
    Control control;
    control.mapping = &m;
    if (camera.probe(UvcRequest::GetInfo, unit, m.selector, &control.info, 1) != 1)
        return;
    uint8_t min[kMaxValue] = {}, max[kMaxValue] = {}, res[kMaxValue] = {}, def[kMaxValue] = {};
    const bool ranged = m.kind != Kind::ExposureMenu && m.kind != Kind::Boolean;
    if ((ranged && (camera.probe(UvcRequest::GetMin, unit, m.selector, min, m.uvcSize) != m.uvcSize
                    || camera.probe(UvcRequest::GetMax, unit, m.selector, max, m.uvcSize) != m.uvcSize))
        || camera.probe(UvcRequest::GetRes, unit, m.selector, res, m.uvcSize) != m.uvcSize
        || camera.probe(UvcRequest::GetDef, unit, m.selector, def, m.uvcSize) != m.uvcSize) {
        return;
    }
    control.defaultValue = read(m, def);
    switch (m.kind) {
    case Kind::Boolean:
        control.maximum = 1;
        break;
    case Kind::ExposureMenu:
        for (size_t i = 0; i < std::size(kExposureModes); ++i) {
            if ((res[0] & kExposureModes[i]) != 0)
                control.menuMask |= 1u << i;
        }
        if (control.menuMask == 0)
            return;
        control.minimum = __builtin_ctz(control.menuMask);
        control.maximum = 31 - __builtin_clz(control.menuMask);
        break;
    case Kind::RelativeSpeed:
    case Kind::ZoomSpeed:
        control.maximum = std::llabs(read(m, max));
        control.minimum = -control.maximum;
        control.step = std::max<int64_t>(1, std::llabs(read(m, res)));
        break;
    default:
        control.minimum = read(m, min);
        control.maximum = read(m, max);
        control.step = std::max<int64_t>(1, read(m, res));
        if (m.kind == Kind::Menu && (control.minimum < 0 || control.maximum > 31))
            return;
        if (m.kind == Kind::Menu)
            control.menuMask = uint32_t(((uint64_t(1) << (control.maximum + 1)) - 1) & ~((uint64_t(1) << control.minimum) - 1));
        break;
    }
    m_controls.push_back(control);
}

void EmulatedV4l2Controls::addFlags(uint32_t id, uint32_t flags)
{
    QMutexLocker locker(&m_mutex);
    for (Control& control : m_controls) {
        if (control.mapping->id == id)
            control.extraFlags |= flags;
    }
}

const EmulatedV4l2Controls::Control* EmulatedV4l2Controls::find(uint32_t id) const
{
    for (const Control& control : m_controls) {
        if (control.mapping->id == id)
            return &control;
    }
    return nullptr;
}

int EmulatedV4l2Controls::ioctl(const EmulatedCamera& camera, unsigned long request, void* argument)
{
    QMutexLocker locker(&m_mutex);
    switch (request) {
    case VIDIOC_QUERY_EXT_CTRL:
        return query(*static_cast<v4l2_query_ext_ctrl*>(argument));
    case VIDIOC_QUERYMENU:
        return queryMenu(*static_cast<v4l2_querymenu*>(argument));
    case VIDIOC_G_EXT_CTRLS:
        return get(camera, *static_cast<v4l2_ext_controls*>(argument));
    case VIDIOC_S_EXT_CTRLS:
        return set(camera, *static_cast<v4l2_ext_controls*>(argument));
    default:
        return -ENOTTY;
    }
}

int EmulatedV4l2Controls::query(v4l2_query_ext_ctrl& out) const
{
    const Control* control = find(out.id);
    if (control == nullptr)
        return -EINVAL;
    const uint32_t id = out.id;
    std::memset(&out, 0, sizeof out);
    out.id = id;
    out.type = typeOf(control->mapping->kind);
    std::strncpy(out.name, "emulated", sizeof out.name - 1);
    out.minimum = control->minimum;
    out.maximum = control->maximum;
    out.step = uint64_t(control->step);
    out.default_value = control->defaultValue;
    out.flags = control->extraFlags;
    if ((control->info & kInfoGet) == 0)
        out.flags |= V4L2_CTRL_FLAG_WRITE_ONLY;
    if ((control->info & kInfoSet) == 0)
        out.flags |= V4L2_CTRL_FLAG_READ_ONLY;
    if ((control->info & kInfoAutoUpdate) != 0)
        out.flags |= V4L2_CTRL_FLAG_VOLATILE;
    out.elem_size = 4;
    out.elems = 1;
    return 0;
}

int EmulatedV4l2Controls::queryMenu(v4l2_querymenu& entry) const
{
    const Control* control = find(entry.id);
    if (control == nullptr || !isMenu(control->mapping->kind) || entry.index > 31
        || (control->menuMask & (1u << entry.index)) == 0) {
        return -EINVAL;
    }
    std::strncpy(reinterpret_cast<char*>(entry.name), "entry", sizeof entry.name - 1);
    return 0;
}

// One read of each UVC control, however many of its fields are asked for, as the driver does.
int EmulatedV4l2Controls::get(const EmulatedCamera& camera, v4l2_ext_controls& list) const
{
    list.error_idx = list.count;
    for (uint32_t i = 0; i < list.count; ++i) {
        const Control* control = find(list.controls[i].id);
        if (control == nullptr)
            return -EINVAL;
        if ((control->info & kInfoGet) == 0)
            return -EACCES;
    }
    UvcValues values;
    for (uint32_t i = 0; i < list.count; ++i) {
        const Control& control = *find(list.controls[i].id);
        if (list.which == V4L2_CTRL_WHICH_DEF_VAL) {
            list.controls[i].value = int32_t(control.defaultValue);
            continue;
        }
        const uint8_t* value = values.current(camera, *control.mapping);
        if (value == nullptr) {
            list.error_idx = i;
            return -EIO;
        }
        list.controls[i].value = int32_t(read(*control.mapping, value));
    }
    return 0;
}

// Every value is checked before anything is written; a UVC control of which only some fields are
// given is read first, so that the others keep their values.
int EmulatedV4l2Controls::set(const EmulatedCamera& camera, v4l2_ext_controls& list) const
{
    list.error_idx = list.count;
    if (list.which == V4L2_CTRL_WHICH_DEF_VAL)
        return -EINVAL;
    for (uint32_t i = 0; i < list.count; ++i) {
        const Control* control = find(list.controls[i].id);
        if (control == nullptr)
            return -EINVAL;
        if ((control->info & kInfoSet) == 0)
            return -EACCES;
        const std::optional<int64_t> value = valid(*control, list.controls[i].value);
        if (!value)
            return -EINVAL;
        list.controls[i].value = int32_t(*value);
    }
    UvcValues values;
    for (uint32_t i = 0; i < list.count; ++i) {
        const Mapping& m = *find(list.controls[i].id)->mapping;
        uint8_t* value = values.pending(m);
        if (!coversAllFields(list, m) && values.current(camera, m) == nullptr) {
            list.error_idx = i;
            return -EIO;
        }
        write(m, list.controls[i].value, value);
    }
    return values.commit(camera) ? 0 : -EIO;
}

bool EmulatedV4l2Controls::coversAllFields(const v4l2_ext_controls& list, const Mapping& m) const
{
    for (const Control& control : m_controls) {
        if (!sameUvcControl(*control.mapping, m))
            continue;
        bool given = false;
        for (uint32_t i = 0; i < list.count; ++i)
            given |= list.controls[i].id == control.mapping->id;
        if (!given)
            return false;
    }
    return true;
}

std::optional<int64_t> EmulatedV4l2Controls::valid(const Control& control, int64_t value) const
{
    if (isMenu(control.mapping->kind)) {
        if (value < control.minimum || value > control.maximum || (control.menuMask & (1u << value)) == 0)
            return std::nullopt;
        return value;
    }
    const int64_t clamped = std::clamp(value, control.minimum, control.maximum);
    const int64_t steps = (clamped - control.minimum + control.step / 2) / control.step;
    return std::min(control.maximum, control.minimum + steps * control.step);
}

}  // namespace vexa::pc::test
