#include "sim/camera/SimStandardControls.h"

#include "sim/camera/SimModel.h"

#include <algorithm>

namespace vexa::pc::sim {

using platform::UvcRequest;

namespace {

constexpr uint8_t kZoomAbsolute = 0x0B;

bool isSingleBit(int64_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

}  // namespace

QStringList SimControlOptions::selfChangingControls()
{
    return {QStringLiteral("EXPOSURE_TIME_ABSOLUTE"), QStringLiteral("FOCUS_ABSOLUTE"),
            QStringLiteral("ZOOM_ABSOLUTE"), QStringLiteral("PANTILT_ABSOLUTE"),
            QStringLiteral("WHITE_BALANCE_TEMPERATURE")};
}

SimStandardControls::SimStandardControls(const SimModel& model, const SimControlOptions& options)
    : m_relativeRange(options.relativeRange)
{
    for (const SimControlDef& def : simControlTable()) {
        Control control{def, {}};
        for (const SimControlOptions::Info& answer : options.info) {
            if (answer.unit == def.unit && answer.selector == def.selector)
                control.def.info = answer.info;
        }
        if (def.unit == SimUnitKind::CameraTerminal && def.selector == kZoomAbsolute) {
            control.def.fields[0].min = model.zoomMin;
            control.def.fields[0].max = model.zoomMax;
            control.def.fields[0].def = model.zoomMin;
        }
        control.current = fieldsOf(control.def, &SimControlField::def);
        m_controls.push_back(control);
    }
}

int SimStandardControls::request(SimUnitKind unit, UvcRequest request, uint8_t selector,
                                 uint8_t* data, int length, SimRequestError* error)
{
    SimRequestError why = SimRequestError::None;
    Control* control = find(unit, selector);
    int result = -1;
    if (control == nullptr || data == nullptr)
        why = SimRequestError::InvalidControl;
    else
        result = answer(*control, request, data, length, why);
    if (error != nullptr)
        *error = why;
    return result;
}

int SimStandardControls::answer(Control& control, UvcRequest request, uint8_t* data, int length,
                                SimRequestError& error) const
{
    const int expected = request == UvcRequest::GetInfo  ? 1
                         : request == UvcRequest::GetLen ? 2
                                                         : control.def.length;
    if (length != expected) {
        error = SimRequestError::InvalidRequest;
        return -1;
    }
    switch (request) {
    case UvcRequest::GetInfo:
        data[0] = control.def.info;
        return 1;
    case UvcRequest::GetLen:
        data[0] = control.def.length;
        data[1] = 0;
        return 2;
    case UvcRequest::SetCur:
        return setCurrent(control, data, error);
    default:
        return getValue(control, request, data, error);
    }
}

int SimStandardControls::getValue(const Control& control, UvcRequest request, uint8_t* data,
                                  SimRequestError& error) const
{
    const SimControlDef& def = control.def;
    Values values{};
    switch (request) {
    case UvcRequest::GetCur:
        if ((def.info & kInfoGet) == 0) {
            error = SimRequestError::InvalidRequest;
            return -1;
        }
        values = control.current;
        break;
    case UvcRequest::GetMin:
    case UvcRequest::GetMax:
    case UvcRequest::GetRes:
        if (def.isBitmap && request != UvcRequest::GetRes) {
            error = SimRequestError::InvalidRequest;
            return -1;
        }
        for (int i = 0; i < def.fieldCount; ++i)
            values[static_cast<size_t>(i)] = reported(def.fields[static_cast<size_t>(i)], request);
        break;
    case UvcRequest::GetDef:
        values = fieldsOf(def, &SimControlField::def);
        break;
    default:
        error = SimRequestError::InvalidRequest;
        return -1;
    }
    writeFields(def, values, data);
    return def.length;
}

int64_t SimStandardControls::reported(const SimControlField& field, UvcRequest request) const
{
    using Role = SimControlField::Role;
    using Range = SimControlOptions::RelativeRange;
    const int64_t limit = request == UvcRequest::GetMin   ? field.min
                          : request == UvcRequest::GetMax ? field.max
                                                          : field.res;
    if (field.role == Role::Value || m_relativeRange == Range::FieldLimits)
        return limit;
    if (m_relativeRange == Range::FastestReverse) {
        if (request != UvcRequest::GetMin)
            return limit;
        return field.role == Role::Direction ? -1 : field.max;
    }
    // SpeedOnly: no direction in the range, and a speed of 0 is no move.
    if (field.role == Role::Direction)
        return 0;
    return request == UvcRequest::GetMin ? std::max<int64_t>(1, limit) : limit;
}

int SimStandardControls::setCurrent(Control& control, const uint8_t* data, SimRequestError& error)
{
    if ((control.def.info & kInfoSet) == 0) {
        error = SimRequestError::InvalidRequest;
        return -1;
    }
    const Values values = readFields(control.def, data);
    for (int i = 0; i < control.def.fieldCount; ++i) {
        if (!inRange(control.def, i, values[static_cast<size_t>(i)])) {
            // A mode bitmap has no range: a mode it does not offer is a bad value.
            error = control.def.isBitmap ? SimRequestError::InvalidValue
                                         : SimRequestError::OutOfRange;
            return -1;
        }
    }
    control.current = values;
    return control.def.length;
}

QStringList SimStandardControls::names() const
{
    QStringList names;
    for (const Control& control : m_controls)
        names << QLatin1String(control.def.name);
    return names;
}

bool SimStandardControls::findByName(const QString& name, SimUnitKind& unit,
                                     uint8_t& selector) const
{
    for (const Control& control : m_controls) {
        if (name.compare(QLatin1String(control.def.name), Qt::CaseInsensitive) == 0) {
            unit = control.def.unit;
            selector = control.def.selector;
            return true;
        }
    }
    return false;
}

QByteArray SimStandardControls::bmControls(SimUnitKind unit) const
{
    QByteArray bitmap(kBmControlsSize, '\0');
    for (const Control& control : m_controls) {
        if (control.def.unit != unit)
            continue;
        const int bit = control.def.bmControlsBit;
        bitmap[bit / 8] = static_cast<char>(bitmap[bit / 8] | (1 << (bit % 8)));
    }
    return bitmap;
}

int64_t SimStandardControls::value(SimUnitKind unit, uint8_t selector, int field) const
{
    const Control* control = find(unit, selector);
    if (control == nullptr || field < 0 || field >= control->def.fieldCount)
        return 0;
    return control->current[static_cast<size_t>(field)];
}

bool SimStandardControls::setValue(SimUnitKind unit, uint8_t selector, int64_t value, int field)
{
    Control* control = find(unit, selector);
    if (control == nullptr || field < 0 || field >= control->def.fieldCount
        || !inRange(control->def, field, value))
        return false;
    control->current[static_cast<size_t>(field)] = value;
    return true;
}

SimStandardControls::Control* SimStandardControls::find(SimUnitKind unit, uint8_t selector)
{
    for (Control& control : m_controls) {
        if (control.def.unit == unit && control.def.selector == selector)
            return &control;
    }
    return nullptr;
}

const SimStandardControls::Control* SimStandardControls::find(SimUnitKind unit,
                                                              uint8_t selector) const
{
    return const_cast<SimStandardControls*>(this)->find(unit, selector);
}

bool SimStandardControls::inRange(const SimControlDef& def, int field, int64_t value)
{
    const SimControlField& f = def.fields[static_cast<size_t>(field)];
    if (def.isBitmap)
        return isSingleBit(value) && (value & f.res) == value;
    return value >= f.min && value <= f.max;
}

SimStandardControls::Values SimStandardControls::fieldsOf(const SimControlDef& def,
                                                          int64_t SimControlField::*member)
{
    Values values{};
    for (int i = 0; i < def.fieldCount; ++i)
        values[static_cast<size_t>(i)] = def.fields[static_cast<size_t>(i)].*member;
    return values;
}

void SimStandardControls::writeFields(const SimControlDef& def, const Values& values, uint8_t* data)
{
    for (int i = 0; i < def.fieldCount; ++i) {
        const SimControlField& f = def.fields[static_cast<size_t>(i)];
        const auto raw = static_cast<uint64_t>(values[static_cast<size_t>(i)]);
        for (int b = 0; b < f.width; ++b)
            data[f.offset + b] = static_cast<uint8_t>(raw >> (8 * b));
    }
}

SimStandardControls::Values SimStandardControls::readFields(const SimControlDef& def,
                                                            const uint8_t* data)
{
    Values values{};
    for (int i = 0; i < def.fieldCount; ++i) {
        const SimControlField& f = def.fields[static_cast<size_t>(i)];
        uint64_t raw = 0;
        for (int b = 0; b < f.width; ++b)
            raw |= static_cast<uint64_t>(data[f.offset + b]) << (8 * b);
        const int bits = 8 * f.width;
        int64_t value = static_cast<int64_t>(raw);
        if (f.isSigned && (raw & (uint64_t{1} << (bits - 1))) != 0)
            value -= int64_t{1} << bits;
        values[static_cast<size_t>(i)] = value;
    }
    return values;
}

}  // namespace vexa::pc::sim
