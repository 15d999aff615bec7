#pragma once

namespace vexa::pc {

// Enumerations of a camera object that its command groups share. UvcDevice inherits them, so
// they read as UvcDevice::DevModeUpgrade, UvcDevice::ErrorType and so on.
struct UvcDeviceTypes
{
    // How the camera is driven.
    enum DevMode : int {
        DevModeUvc = 0,      // control through the USB extension unit
        DevModeNet = 1,      // control over HTTP; nothing creates a camera in this mode yet
        DevModeUpgrade = 2,  // the firmware upgrader owns the camera: the device thread idles
    };

    // Which firmware answers on the extension unit.
    enum SysType : int {
        DevSysUnknown = 0,
        DevMainSys = 1,
        DevUgSys = 2,
    };

    // Result of a frame send operation.
    enum ErrorType : int {
        ErrNone = 0,
        ErrNetModeUnsupported = 1,
        ErrNotOpen = 2,
        ErrFrameTooLong = 3,
        ErrDirectWriteIncomplete = 4,
        ErrNoReply = 5,
        ErrResultNotZero = 6,
    };
};

}  // namespace vexa::pc
