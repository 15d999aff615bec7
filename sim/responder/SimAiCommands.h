#pragma once

#include "sim/responder/SimCommandTable.h"

#include <vector>

namespace vexa::pc::sim {

// The AI module's tracking and gesture commands: tracking on or off (0x3051), one gesture on or
// off (0x3090), tracking mode (0x3091), short status (0x3092), gesture zoom factor (0x3093), button
// switch (0x3094).
std::vector<SimCommand> simAiCommands();

}  // namespace vexa::pc::sim
