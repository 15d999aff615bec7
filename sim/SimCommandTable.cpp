#include "sim/SimCommandTable.h"

#include "sim/SimIdentityCommands.h"
#include "sim/SimText.h"

namespace vexa::pc::sim {

const std::vector<SimCommand>& SimCommandTable::commands()
{
    static const std::vector<SimCommand> all = simIdentityCommands();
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
