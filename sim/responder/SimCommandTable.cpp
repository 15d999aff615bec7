#include "sim/responder/SimCommandTable.h"

#include "sim/SimText.h"
#include "sim/responder/SimAiCommands.h"
#include "sim/responder/SimCameraCommands.h"
#include "sim/responder/SimGimbalCommands.h"
#include "sim/responder/SimIdentityCommands.h"
#include "sim/responder/SimRecordedCommands.h"

namespace vexa::pc::sim {

const std::vector<SimCommand>& SimCommandTable::commands()
{
    static const std::vector<SimCommand> all = [] {
        std::vector<SimCommand> list;
        for (const auto& part : {simIdentityCommands(), simCameraCommands(), simAiCommands(),
                                 simGimbalCommands(), simRecordedCommands()})
            list.insert(list.end(), part.begin(), part.end());
        return list;
    }();
    return all;
}

const SimCommand* SimCommandTable::find(uint8_t module, uint16_t command)
{
    for (const SimCommand& entry : commands()) {
        if (entry.module == module && entry.command == command)
            return &entry;
    }
    return nullptr;
}

const SimCommand* SimCommandTable::findByName(const QString& name)
{
    for (const SimCommand& entry : commands()) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

QStringList SimCommandTable::names()
{
    return simNamesOf(commands());
}

}  // namespace vexa::pc::sim
