#include "vistrel/imagesettings/SliderScale.h"

#include <QtGlobal>

namespace vexa::pc {

namespace {

constexpr int kKelvinStep = 100;

SliderScale::Setup rawSetup(int min, int max, int step)
{
    const int page = (max - min) / 10;
    return {min, max, step, page != 0 ? page : step};
}

}  // namespace

SliderScale::SliderScale(Kind kind, const ValueTable* rows)
    : m_kind(kind)
    , m_rows(rows)
{
}

SliderScale SliderScale::raw()
{
    return SliderScale(Kind::Raw, nullptr);
}

SliderScale SliderScale::kelvin()
{
    return SliderScale(Kind::Kelvin, nullptr);
}

SliderScale SliderScale::table(const ValueTable& rows)
{
    return SliderScale(Kind::Table, &rows);
}

int SliderScale::rowOf(int deviceValue) const
{
    for (int row = 0; row < m_rows->size(); ++row) {
        if (m_rows->at(row).value == deviceValue)
            return row;
    }
    return 0;
}

SliderScale::Setup SliderScale::setup(const CameraParamRange& range)
{
    const int min = static_cast<int>(range.min);
    const int max = static_cast<int>(range.max);
    const int step = static_cast<int>(range.step);
    switch (m_kind) {
    case Kind::Kelvin: {
        const int page = (max - min) / (10 * kKelvinStep);
        return {min / kKelvinStep, max / kKelvinStep, step / kKelvinStep,
                page != 0 ? page : step / kKelvinStep};
    }
    case Kind::Table: {
        // A device minimum missing from the table counts as row 0.
        const int minRow = rowOf(min);
        const int maxRow = rowOf(max);
        m_tableMode = !m_rows->isEmpty() && maxRow > minRow;
        if (m_tableMode)
            return {minRow, maxRow, 1, 1};
        return rawSetup(min, max, step);
    }
    case Kind::Raw:
        break;
    }
    return rawSetup(min, max, step);
}

int SliderScale::positionOf(int deviceValue) const
{
    if (m_kind == Kind::Kelvin)
        return deviceValue / kKelvinStep;
    return m_tableMode ? rowOf(deviceValue) : deviceValue;
}

int SliderScale::valueAt(int position) const
{
    if (m_kind == Kind::Kelvin)
        return position * kKelvinStep;
    if (!m_tableMode)
        return position;
    return m_rows->at(qBound(0, position, int(m_rows->size()) - 1)).value;
}

QString SliderScale::labelAt(int position) const
{
    if (m_kind == Kind::Kelvin)
        return labelOf(position * kKelvinStep);
    if (!m_tableMode)
        return QString::number(position);
    return m_rows->at(qBound(0, position, int(m_rows->size()) - 1)).label;
}

QString SliderScale::labelOf(int deviceValue) const
{
    if (m_kind == Kind::Kelvin)
        return QString::number(deviceValue) + QLatin1String(" K");
    return labelAt(positionOf(deviceValue));
}

}  // namespace vexa::pc
