#pragma once

#include "platform/VideoControl.h"
#include "sim/bus/SimVideoControl.h"
#include "sim/camera/SimCamera.h"

#include <memory>

namespace vexa::pc::test {

// The simulated camera behind one emulated uvcvideo device, as it was when the device appeared.
struct EmulatedCamera
{
    // Who makes a request: the program (a value it reads or writes, traced on the simulated bus
    // as the sim backend's requests are) or the driver of its own accord (what it learns of a
    // control, the error code after a stall; not traced).
    enum class Caller { Program, Driver };

    std::shared_ptr<sim::SimCamera> camera;
    uint64_t boot = 0;
    // Opened through the simulated bus, so that every request the program causes is traced there.
    std::shared_ptr<sim::SimVideoControl> traced;

    // False once the camera has left the bus or restarted: the kernel has dropped the device at
    // once, whatever the udev events about it come.
    bool isPresent() const { return camera->isAttached() && camera->bootCount() == boot; }

    // A request on the default pipe, as the camera answers it: bytes transferred or -1, and
    // whether the answer comes late or never.
    sim::SimVideoControl::Transfer request(Caller caller, platform::UvcRequest request,
                                           uint8_t unit, uint8_t selector, uint8_t* data,
                                           int length) const;

    // One request as uvcvideo's uvc_query_ctrl makes it (uvc_video.c:72-124): 0 when all `size`
    // bytes moved; the byte count of a transfer cut short, which the driver passes on as a
    // success; or -errno. The driver explains a stall by the request error code control of the
    // interface: 1 EBUSY, 2 EILSEQ, 3 EREMOTE, 4 ERANGE, 5-7 EIO, 8 EINVAL, else EPIPE. It waits
    // for an answer UVC_CTRL_CONTROL_TIMEOUT (5 s) and then gives up with ETIMEDOUT; a camera
    // pulled out ends the wait at once (ENODEV).
    int query(Caller caller, platform::UvcRequest request, uint8_t unit, uint8_t selector,
              uint8_t* data, int size) const;

    static constexpr int kControlTimeoutMs = 5000;
};

}  // namespace vexa::pc::test
