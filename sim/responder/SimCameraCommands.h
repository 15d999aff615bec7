#pragma once

#include "sim/responder/SimCommandTable.h"

#include <vector>

namespace vexa::pc::sim {

// The camera module's commands: face focus query (0x11D2) and switch (0x13D2), run status query
// and change (0x13C2), factory reset (0x13C4), zoom ratio (0x1283).
std::vector<SimCommand> simCameraCommands();

}  // namespace vexa::pc::sim
