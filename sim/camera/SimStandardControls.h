#pragma once

#include "platform/VideoControl.h"
#include "sim/camera/SimControlOptions.h"
#include "sim/camera/SimControlTable.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

namespace vexa::pc::sim {

struct SimModel;

// Current values and ranges of the camera-terminal and processing-unit controls of one camera,
// and the camera's answers to class-specific requests on them. Not thread-safe: the owning
// camera serialises access.
class SimStandardControls
{
public:
    SimStandardControls(const SimModel& model, const SimControlOptions& options);

    // Answers one request: the number of bytes transferred, or -1 when the camera stalls (an
    // unknown control, a wrong length, a request the control does not take, a value out of
    // range); `error` (when given) says why.
    int request(SimUnitKind unit, platform::UvcRequest request, uint8_t selector, uint8_t* data,
                int length, SimRequestError* error = nullptr);

    // The table name of every control ("ZOOM_ABSOLUTE", ...).
    QStringList names() const;
    // The unit and selector of the control named `name` (any case); false when there is none.
    bool findByName(const QString& name, SimUnitKind& unit, uint8_t& selector) const;

    // The unit's bmControls bitmap (kBmControlsSize bytes): a bit for every implemented control.
    QByteArray bmControls(SimUnitKind unit) const;

    // Field `field` of the control's current value; 0 for an unknown control.
    int64_t value(SimUnitKind unit, uint8_t selector, int field = 0) const;

    // Sets one field of the current value; false when the control is unknown or the value out
    // of its range.
    bool setValue(SimUnitKind unit, uint8_t selector, int64_t value, int field = 0);

private:
    struct Control
    {
        SimControlDef def;
        std::array<int64_t, 4> current{};  // one value per field
    };

    Control* find(SimUnitKind unit, uint8_t selector);
    const Control* find(SimUnitKind unit, uint8_t selector) const;
    static bool inRange(const SimControlDef& def, int field, int64_t value);
    using Values = std::array<int64_t, 4>;
    static Values fieldsOf(const SimControlDef& def, int64_t SimControlField::*member);
    static void writeFields(const SimControlDef& def, const Values& values, uint8_t* data);
    static Values readFields(const SimControlDef& def, const uint8_t* data);
    int answer(Control& control, platform::UvcRequest request, uint8_t* data, int length,
               SimRequestError& error) const;
    int getValue(const Control& control, platform::UvcRequest request, uint8_t* data,
                 SimRequestError& error) const;
    // A field of the GET_MIN, GET_MAX or GET_RES answer as the options' relative form has it.
    int64_t reported(const SimControlField& field, platform::UvcRequest request) const;
    static int setCurrent(Control& control, const uint8_t* data, SimRequestError& error);

    SimControlOptions::RelativeRange m_relativeRange;
    std::vector<Control> m_controls;
};

}  // namespace vexa::pc::sim
