#pragma once

#include "cloud/ActionType.h"

#include <QJsonObject>
#include <QVariant>

#include <array>

namespace vexa::pc {

class UvcDevice;

// The action-specific part of an event report: its "data" and, for the actions that carry a
// position, its "comment".
class ActionEventData
{
public:
    ActionEventData() = delete;

    using Values = std::array<QVariant, 4>;

    // Adds "data" for `action` (or nothing, for the actions without) and replaces "comment"
    // where the action reports a position; `device` is read for pan and tilt.
    static void add(ActionType action, const Values& values, UvcDevice& device, QJsonObject& body);
};

}  // namespace vexa::pc
