#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

// "0x14100000": a location id as the trace and the control socket write it.
QString simLocationText(uint32_t locationId);

// A number written in decimal, or in hexadecimal after "0x"; an optional leading minus.
std::optional<qint64> parseSimNumber(const QString& text);

// The `name` of every entry of a table, in table order.
template <typename Table>
QStringList simNamesOf(const Table& table)
{
    QStringList names;
    for (const auto& entry : table)
        names << QLatin1String(entry.name);
    return names;
}

}  // namespace vexa::pc::sim
