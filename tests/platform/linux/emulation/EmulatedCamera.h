#pragma once

#include "platform/VideoControl.h"
#include "sim/camera/SimCamera.h"

#include <memory>

namespace vexa::pc::test {

// The simulated camera behind one emulated uvcvideo device, as it was when the device appeared.
struct EmulatedCamera
{
    std::shared_ptr<sim::SimCamera> camera;
    uint64_t boot = 0;
    // Opened through the simulated bus, so that every request the program causes is traced there.
    std::shared_ptr<platform::VideoControl> traced;

    // False once the camera has left the bus or restarted: the kernel has dropped the device at
    // once, whenever the udev events about it come.
    bool isPresent() const { return camera->isAttached() && camera->bootCount() == boot; }

    // A request the program causes: bytes transferred or -1.
    int request(platform::UvcRequest request, uint8_t unit, uint8_t selector, uint8_t* data, int length) const
    {
        return traced->request(request, unit, selector, data, length);
    }
    // A request the driver makes of its own accord while it learns the device (not traced).
    int probe(platform::UvcRequest request, uint8_t unit, uint8_t selector, uint8_t* data, int length) const
    {
        return camera->requestInBoot(boot, request, unit, selector, data, length);
    }
};

}  // namespace vexa::pc::test
