#include "platform/linux/StandardControlRequests.h"

#include "platform/linux/KernelErrorLog.h"

#include <algorithm>
#include <cstring>

namespace vexa::pc::platform {

namespace {

using Encoding = UvcControlMap::Encoding;

// GET_INFO bits (UVC 1.5, 4.1.2, table 4-3).
constexpr uint8_t kInfoGet = 0x01;
constexpr uint8_t kInfoSet = 0x02;
constexpr uint8_t kInfoDisabledByAuto = 0x04;
constexpr uint8_t kInfoAutoUpdate = 0x08;

bool isMenu(const v4l2_query_ext_ctrl& control)
{
    return control.type == V4L2_CTRL_TYPE_MENU || control.type == V4L2_CTRL_TYPE_INTEGER_MENU;
}

bool isRelative(Encoding encoding)
{
    return encoding == Encoding::DirectionSpeed || encoding == Encoding::ZoomSpeed;
}

// The bit of UvcControlMap::Reads a range request needs; 0 for the others.
uint8_t readsBitOf(UvcRequest request)
{
    switch (request) {
    case UvcRequest::GetMin:
        return UvcControlMap::ReadsMin;
    case UvcRequest::GetMax:
        return UvcControlMap::ReadsMax;
    case UvcRequest::GetRes:
        return UvcControlMap::ReadsRes;
    case UvcRequest::GetDef:
        return UvcControlMap::ReadsDef;
    default:
        return 0;
    }
}

// What uvc_ctrl_set writes for an integer control (uvc_ctrl.c:1912-1934 in 6.1): the value
// rounded to the step from the minimum in unsigned 32-bit arithmetic, then clamped to the range,
// compared as signed or unsigned numbers as the control's data are.
int64_t driverWrites(const v4l2_query_ext_ctrl& control, int64_t value, bool isSigned)
{
    const auto min = int32_t(control.minimum);
    const auto max = int32_t(control.maximum);
    uint32_t step = uint32_t(control.step);
    if (step == 0)
        step = 1;
    const uint32_t steps = (uint32_t(int32_t(value)) - uint32_t(min) + step / 2) / step;
    const auto rounded = int32_t(uint32_t(min) + steps * step);
    if (isSigned)
        return std::min(std::max(rounded, min), max);
    return std::min(std::max(uint32_t(rounded), uint32_t(min)), uint32_t(max));
}

// Whether the value lies in the range, compared as the driver compares it.
bool inRange(const v4l2_query_ext_ctrl& control, int64_t value, bool isSigned)
{
    if (isSigned)
        return value >= control.minimum && value <= control.maximum;
    return value >= 0 && value <= UINT32_MAX && uint32_t(value) >= uint32_t(control.minimum)
           && uint32_t(value) <= uint32_t(control.maximum);
}

}  // namespace

int StandardControlRequests::refuse(const UvcControlMap::Row& row, UvcRequest request,
                                    const QString& why) const
{
    m_log.notSent(QStringLiteral("%1 %2").arg(QLatin1String(uvcRequestName(request)),
                                              QLatin1String(row.name)),
                  why);
    return -1;
}

int StandardControlRequests::request(const UvcControlMap::Row& row, UvcRequest request,
                                     uint8_t* data, int length) const
{
    if (data == nullptr)
        return -1;
    const uint8_t reads = readsBitOf(request);
    if (reads != 0 && (row.reads & reads) == 0)
        return refuse(row, request,
                      QStringLiteral("uvcvideo never asks the camera this, so it cannot tell it"));
    const auto controls = queryRow(row);
    if (!controls)
        return -1;
    switch (request) {
    case UvcRequest::GetLen:
        if (length != 2)
            return -1;
        data[0] = row.length;
        data[1] = 0;
        return 2;
    case UvcRequest::GetInfo:
        return length == 1 ? getInfo(*controls, data) : -1;
    case UvcRequest::SetCur:
        return length == row.length ? setValue(row, *controls, data) : -1;
    default:
        return length == row.length ? getValue(row, *controls, request, data) : -1;
    }
}

std::optional<StandardControlRequests::Controls> StandardControlRequests::queryRow(
    const UvcControlMap::Row& row) const
{
    Controls controls;
    for (int i = 0; i < row.fieldCount; ++i) {
        const auto control = m_controls.query(row.fields[static_cast<size_t>(i)].v4l2Id);
        if (!control)
            return std::nullopt;
        controls.push_back(*control);
    }
    return controls;
}

// A row of two V4L2 controls can be read only when both can, and so on. uvcvideo 6.1 never
// marks a control volatile, so the auto-update bit stays clear whatever the camera said.
int StandardControlRequests::getInfo(const Controls& controls, uint8_t* data) const
{
    uint8_t info = kInfoGet | kInfoSet;
    for (const v4l2_query_ext_ctrl& control : controls) {
        if (control.flags & V4L2_CTRL_FLAG_WRITE_ONLY)
            info &= static_cast<uint8_t>(~kInfoGet);
        if (control.flags & V4L2_CTRL_FLAG_READ_ONLY)
            info &= static_cast<uint8_t>(~kInfoSet);
        if (control.flags & V4L2_CTRL_FLAG_INACTIVE)
            info |= kInfoDisabledByAuto;
        if (control.flags & V4L2_CTRL_FLAG_VOLATILE)
            info |= kInfoAutoUpdate;
    }
    data[0] = info;
    return 1;
}

int StandardControlRequests::getValue(const UvcControlMap::Row& row, const Controls& controls,
                                      UvcRequest request, uint8_t* data) const
{
    std::vector<int64_t> values(controls.size());
    if (request == UvcRequest::GetCur) {
        const auto current = m_controls.get(controls);
        if (!current)
            return -1;
        values = *current;
    }
    const bool modes = row.encoding == Encoding::ModeBits;
    for (size_t i = 0; i < controls.size(); ++i) {
        const v4l2_query_ext_ctrl& c = controls[i];
        switch (request) {
        case UvcRequest::GetCur:
            break;
        case UvcRequest::GetMin:
        case UvcRequest::GetMax:
            if (modes)
                return -1;
            values[i] = request == UvcRequest::GetMin ? c.minimum : c.maximum;
            break;
        case UvcRequest::GetRes:
            values[i] = static_cast<int64_t>(c.step);
            break;
        case UvcRequest::GetDef:
            values[i] = c.default_value;
            break;
        default:
            return -1;
        }
    }
    std::memset(data, 0, row.length);
    for (size_t i = 0; i < controls.size(); ++i) {
        if (modes && request == UvcRequest::GetRes)
            data[0] = static_cast<uint8_t>(modeBitmap(controls[i]));
        else
            UvcControlMap::encode(row.encoding, row.fields[i], values[i], data);
    }
    return row.length;
}

int StandardControlRequests::setValue(const UvcControlMap::Row& row, const Controls& controls,
                                      const uint8_t* data) const
{
    std::vector<int64_t> values;
    for (size_t i = 0; i < controls.size(); ++i) {
        const std::optional<int64_t> value = UvcControlMap::decode(row.encoding, row.fields[i],
                                                                   data);
        if (!value)
            return refuse(row, UvcRequest::SetCur,
                          QStringLiteral("V4L2 has no value for these bytes"));
        if ((controls[i].flags & V4L2_CTRL_FLAG_INACTIVE) != 0)
            return refuse(row, UvcRequest::SetCur,
                          QStringLiteral("its automatic mode is on, and uvcvideo refuses it then"));
        if (const QString why = refusal(row, controls[i], *value); !why.isEmpty())
            return refuse(row, UvcRequest::SetCur, why);
        values.push_back(*value);
    }
    return m_controls.set(controls, values) ? row.length : -1;
}

QString StandardControlRequests::refusal(const UvcControlMap::Row& row,
                                         const v4l2_query_ext_ctrl& control, int64_t value) const
{
    if (isMenu(control)) {
        if (value < control.minimum || value > control.maximum
            || !m_controls.hasMenuEntry(control.id, value))
            return QStringLiteral("%1 is no entry of the driver's menu").arg(value);
        return {};
    }
    const bool isSigned = row.encoding != Encoding::Unsigned;
    if (!inRange(control, value, isSigned))
        return QStringLiteral("%1 is outside %2..%3, and uvcvideo would clamp it")
            .arg(value)
            .arg(control.minimum)
            .arg(control.maximum);
    if (!isRelative(row.encoding))
        return {};
    const int64_t written = driverWrites(control, value, isSigned);
    if (written != value)
        return QStringLiteral("uvcvideo would move at %1 instead of %2").arg(written).arg(value);
    // A move that could not be stopped again is not started.
    if (row.encoding == Encoding::ZoomSpeed && driverWrites(control, 0, isSigned) != 0)
        return QStringLiteral("uvcvideo could not stop the zoom again: its speed range is %1..%2")
            .arg(control.minimum)
            .arg(control.maximum);
    return {};
}

int64_t StandardControlRequests::modeBitmap(const v4l2_query_ext_ctrl& control) const
{
    // The menu has four entries; a wider range reported by a driver adds nothing.
    constexpr int64_t kLastEntry = 3;
    int64_t bitmap = 0;
    for (int64_t index = std::max<int64_t>(control.minimum, 0);
         index <= std::min<int64_t>(control.maximum, kLastEntry); ++index) {
        if (m_controls.hasMenuEntry(control.id, index))
            bitmap |= UvcControlMap::modeBitOfMenuIndex(index);
    }
    return bitmap;
}

}  // namespace vexa::pc::platform
