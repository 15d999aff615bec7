#pragma once

// One simulated camera reached two ways at once: through the sim backend's video-control
// interface and through the linux backend over the emulated kernel. Both act on the same camera,
// so what one writes the other reads.

#include "platform/UsbDeviceRef.h"
#include "sim/bus/SimBackend.h"
#include "sim/camera/SimCamera.h"
#include "sim/control/SimTrace.h"
#include "tests/platform/linux/emulation/LinuxEmulation.h"

#include <QByteArray>

#include <memory>

namespace vexa::pc::test {

struct TwinCamera
{
    explicit TwinCamera(const sim::SimCameraConfig& config = {})
        : camera(sim.bus().attach(config))
    {
        if (!camera)
            return;
        ref = emulation.refOf(*camera).value_or(platform::UsbDeviceRef());
        simControl = sim.bus().openVideoControl(sim::SimBus::refOf(*camera));
        linuxControl = emulation.backend()->usbBus().openVideoControl(ref);
    }

    bool ready() const { return simControl && linuxControl; }

    struct Answer
    {
        int result = -1;
        QByteArray data;
    };
    static Answer ask(platform::VideoControl& control, platform::UvcRequest request, uint8_t unit,
                      uint8_t selector, int length, const QByteArray& sent = {})
    {
        QByteArray buffer = sent.isEmpty() ? QByteArray(length, char(0xA5))
                                           : sent;  // poisoned for GETs
        Answer answer;
        answer.result = control.request(request, unit, selector,
                                        reinterpret_cast<uint8_t*>(buffer.data()), length);
        if (answer.result > 0)
            answer.data = buffer.left(answer.result);
        return answer;
    }
    Answer viaSim(platform::UvcRequest request, uint8_t unit, uint8_t selector, int length,
                  const QByteArray& sent = {})
    {
        return ask(*simControl, request, unit, selector, length, sent);
    }
    Answer viaLinux(platform::UvcRequest request, uint8_t unit, uint8_t selector, int length,
                    const QByteArray& sent = {})
    {
        return ask(*linuxControl, request, unit, selector, length, sent);
    }

    sim::SimBackend sim;
    LinuxEmulation emulation{sim};
    std::shared_ptr<sim::SimCamera> camera;
    platform::UsbDeviceRef ref;
    std::shared_ptr<platform::VideoControl> simControl;
    std::shared_ptr<platform::VideoControl> linuxControl;
};

}  // namespace vexa::pc::test
