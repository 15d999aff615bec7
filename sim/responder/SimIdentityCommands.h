#pragma once

#include "sim/responder/SimCommandTable.h"

#include <vector>

namespace vexa::pc::sim {

// The system module's identity commands: firmware version (0x8010), unique id (0x8060), serial
// number (0x8063) and device information (0x8065).
std::vector<SimCommand> simIdentityCommands();

}  // namespace vexa::pc::sim
