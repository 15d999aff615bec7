#pragma once

#include "sim/control/SimTrace.h"

#include <QString>

namespace vexa::pc::test {

// One traced request as a line of text without its time, for comparing what two runs sent.
inline QString wireText(sim::SimTraceRecord record)
{
    record.tMs = 0;
    return QString::fromLatin1(sim::SimTrace::jsonLine(record));
}

}  // namespace vexa::pc::test
