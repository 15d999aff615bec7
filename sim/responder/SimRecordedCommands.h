#pragma once

#include "sim/responder/SimCommandTable.h"

#include <vector>

namespace vexa::pc::sim {

// Commands whose work happens outside what the simulated camera models (a shell, a restart, a
// network link): each is checked, answered and kept in the camera's request log. Log
// preparation (camera 0x1CD), upgrade indication (system 0x001 to the camera module), upgrade
// request (0x061), address change (0x064), upgrade mode (0x066).
std::vector<SimCommand> simRecordedCommands();

}  // namespace vexa::pc::sim
