#pragma once

#include "uvc/commands/CameraParamRange.h"
#include "uvc/commands/RangeCache.h"
#include "uvc/commands/StandardControlTable.h"

namespace vexa::pc {

class CommandSender;

// The GET_MIN / GET_MAX range of a 2-byte unsigned camera-terminal control (zoom, focus), read
// the first time a command needs it and kept for the camera object's life. A failed read keeps
// nothing, so the next command tries again.
class OnDemandRange
{
public:
    // `label` starts the debug line of a successful read ("zoom range:"), `failure` is the
    // critical line of a command whose range cannot be read ("get zoom range failed").
    OnDemandRange(UvcCtrlSelectorType control, const char* label, const char* failure);

    // Reads the range now; false (cache unchanged) unless both ends moved 2 bytes.
    bool read(CommandSender& sender);
    // The kept range, read first when it is not known yet; false, logged with `function` as
    // the context, when that read fails.
    bool get(CommandSender& sender, CameraParamRange& range, const char* function);

    CameraParamRange cached() const { return m_cache.get(); }

private:
    const UvcCtrlSelectorType m_control;
    const char* const m_label;
    const char* const m_failure;
    RangeCache m_cache;
};

}  // namespace vexa::pc
