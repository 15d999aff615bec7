#include "platform/linux/StandardControlRequests.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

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

void warnNoCounterpart(const UvcControlMap::Row& row)
{
    static QMutex mutex;
    static QSet<const UvcControlMap::Row*> warned;
    QMutexLocker locker(&mutex);
    if (warned.contains(&row))
        return;
    warned.insert(&row);
    qWarning() << "The camera control" << row.name << "has no V4L2 counterpart: its requests fail";
}

bool isMenu(const v4l2_query_ext_ctrl& control)
{
    return control.type == V4L2_CTRL_TYPE_MENU || control.type == V4L2_CTRL_TYPE_INTEGER_MENU;
}

}  // namespace

int StandardControlRequests::request(const UvcControlMap::Row& row, UvcRequest request, uint8_t* data,
                                     int length) const
{
    if (row.encoding == Encoding::None) {
        warnNoCounterpart(row);
        return -1;
    }
    if (data == nullptr)
        return -1;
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

std::optional<std::vector<v4l2_query_ext_ctrl>> StandardControlRequests::queryRow(const UvcControlMap::Row& row) const
{
    std::vector<v4l2_query_ext_ctrl> controls;
    for (int i = 0; i < row.fieldCount; ++i) {
        const auto control = m_controls.query(row.fields[static_cast<size_t>(i)].v4l2Id);
        if (!control)
            return std::nullopt;
        controls.push_back(*control);
    }
    return controls;
}

// A row of two V4L2 controls can be read only when both can, and so on.
int StandardControlRequests::getInfo(const std::vector<v4l2_query_ext_ctrl>& controls, uint8_t* data) const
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

int StandardControlRequests::getValue(const UvcControlMap::Row& row, const std::vector<v4l2_query_ext_ctrl>& controls,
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

int StandardControlRequests::setValue(const UvcControlMap::Row& row, const std::vector<v4l2_query_ext_ctrl>& controls,
                                      const uint8_t* data) const
{
    std::vector<int64_t> values;
    for (size_t i = 0; i < controls.size(); ++i) {
        const std::optional<int64_t> value = UvcControlMap::decode(row.encoding, row.fields[i], data);
        if (!value || !isValidValue(controls[i], *value))
            return -1;
        values.push_back(*value);
    }
    return m_controls.set(controls, values) ? row.length : -1;
}

// V4L2 would bring an integer outside the range into it; a camera refuses the request.
bool StandardControlRequests::isValidValue(const v4l2_query_ext_ctrl& control, int64_t value) const
{
    if (value < control.minimum || value > control.maximum)
        return false;
    return !isMenu(control) || m_controls.hasMenuEntry(control.id, value);
}

int64_t StandardControlRequests::modeBitmap(const v4l2_query_ext_ctrl& control) const
{
    // The menu has four entries; a wider range reported by a driver adds nothing.
    constexpr int64_t kLastEntry = 3;
    int64_t bitmap = 0;
    for (int64_t index = std::max<int64_t>(control.minimum, 0); index <= std::min<int64_t>(control.maximum, kLastEntry); ++index) {
        if (m_controls.hasMenuEntry(control.id, index))
            bitmap |= UvcControlMap::modeBitOfMenuIndex(index);
    }
    return bitmap;
}

}  // namespace vexa::pc::platform
