#pragma once

#include "sim/responder/SimCommandTable.h"

#include <vector>

namespace vexa::pc::sim {

// Commands that move the gimbal or ask where it is: the gimbal module's attitude (0x2001),
// speed (0x2004), move-to (0x2006) and lock (0x2022), and the AI module's manual steering
// (0x3023) and power-on position (0x3035 set, 0x3036 get, 0x303A go there).
std::vector<SimCommand> simGimbalCommands();

}  // namespace vexa::pc::sim
