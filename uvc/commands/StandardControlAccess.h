#pragma once

#include "uvc/commands/StandardControlTable.h"

#include <cstdint>

namespace vexa::pc {

class DeviceChannel;

// Access to the standard camera-terminal and processing-unit controls by table index
// (UvcCtrlSelectorType). Requests go to the camera terminal's unit id for rows 0-19 and to the
// processing unit's for rows 20-38. A request succeeds only when the whole value moved: a short
// transfer is a failure, never a partial value.
class StandardControlAccess
{
public:
    explicit StandardControlAccess(DeviceChannel& channel);

    // Whether the unit's bmControls announces the control. A unit that reported no bitmap
    // counts as offering everything; an index past the table offers nothing.
    bool controlIsAvailable(int index) const;

    // GET_INFO (UVC 1.5, 4.1.2 table 4-3) into `out`.
    bool capabilitiesForControl(uint8_t* out, int index);

    // GET_MIN and GET_MAX (only both together), GET_RES and GET_DEF for the buffers given; any
    // buffer may be null. True when every request issued moved the row's length.
    bool getLowHighValueStepSizeDefaultValueForControl(UvcUTCtrlRequest* min, UvcUTCtrlRequest* max,
                                                       UvcUTCtrlRequest* res, UvcUTCtrlRequest* def,
                                                       int index);

    bool getValueForControl(UvcUTCtrlRequest* value, int index);
    bool setValueForControl(const UvcUTCtrlRequest* value, int index);

private:
    int unitIdFor(int index) const;
    bool getExact(UvcUTCtrlRequest* value, int request, int index);

    DeviceChannel& m_channel;
};

}  // namespace vexa::pc
