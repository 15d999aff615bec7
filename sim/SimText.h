#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

// "0x14100000": a location id as the trace and the control socket write it.
QString simLocationText(uint32_t locationId);

// A number written in decimal, or in hexadecimal after "0x"; an optional leading minus.
std::optional<qint64> parseSimNumber(const QString& text);

}  // namespace vexa::pc::sim
