#pragma once

#include "uvc/commands/CommandSender.h"

namespace vexa::pc {

class DeviceChannel;
struct XuSwitch;

// The switches the camera's main system keeps in byte 0 of extension-unit selectors 3 (AI target
// lock), 4 (gesture control, one switch for every gesture on older firmware) and 5 (gimbal
// lock), and the gimbal reset (60 zero bytes on selector 6). Each is one 60-byte transfer made
// at once from the calling thread; a short transfer is a failure. A command group of UvcDevice.
class XuSwitchCommands
{
public:
    explicit XuSwitchCommands(DeviceChannel& channel);

    int aiSetTargetSelect(bool on);
    int aiGetTargetSelect(bool& on);
    int aiSetGestureCtrl(bool on);
    int aiGetGestureCtrl(bool& on);
    int aiSetGimbalLock(bool on);
    int aiGetGimbalLock(bool& on);
    // Turns the gimbal back to its zero attitude.
    int gimbalReset();

private:
    int setSwitch(const XuSwitch& sw, bool on, const char* function);
    int getSwitch(const XuSwitch& sw, bool& on, const char* function);

    CommandSender m_sender;
};

}  // namespace vexa::pc
