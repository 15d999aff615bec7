#pragma once

#include "uvc/commands/CameraParamRange.h"
#include "vistrel/imagesettings/ImageValueTables.h"

#include <QString>

namespace vexa::pc {

// How a slider of the camera image settings shows one standard control: what its positions
// mean, how a device range becomes its range, and the text shown for a position.
//
// Raw: positions are device values. Kelvin: positions are hundreds of kelvin. Table: positions
// are rows of a value table, as long as the device range spans more than one row of it;
// otherwise the scale falls back to raw positions (tableMode() false).
class SliderScale
{
public:
    struct Setup
    {
        int minimum = 0;
        int maximum = 0;
        int singleStep = 0;
        int pageStep = 0;
        bool operator==(const Setup& o) const
        {
            return minimum == o.minimum && maximum == o.maximum && singleStep == o.singleStep
                   && pageStep == o.pageStep;
        }
    };

    static SliderScale raw();
    static SliderScale kelvin();
    static SliderScale table(const ValueTable& rows);

    // The slider's range for a device range (all four values taken as 32-bit); decides the
    // table mode of a table scale.
    Setup setup(const CameraParamRange& range);
    bool tableMode() const { return m_tableMode; }

    // Where a device value stands: its table row (row 0 when no row has it), itself, or its
    // hundreds of kelvin.
    int positionOf(int deviceValue) const;
    // What a position sends.
    int valueAt(int position) const;
    // The text for a position, and for a device value (the exact temperature in kelvin).
    QString labelAt(int position) const;
    QString labelOf(int deviceValue) const;

private:
    enum class Kind { Raw, Kelvin, Table };
    SliderScale(Kind kind, const ValueTable* rows);

    int rowOf(int deviceValue) const;

    Kind m_kind;
    const ValueTable* m_rows;
    bool m_tableMode = false;
};

}  // namespace vexa::pc
