#pragma once

#include <QString>
#include <QVector>

namespace vexa::pc {

// One step of a slider that offers a camera control in named steps: the value the control
// takes and the text shown for it.
struct ValueRow
{
    int value;
    QString label;
};
using ValueTable = QVector<ValueRow>;

// Backlight compensation as exposure compensation in EV: the row index is the device value.
extern const ValueTable kExposureCompensateTable;
// Gain as ISO: row k is gain k + 1, shown as ISO 100 (k + 1).
extern const ValueTable kISOTable;
// Absolute exposure time (100 us units) as shutter speed.
extern const ValueTable kShutterTable;

}  // namespace vexa::pc
