#pragma once

// A simulated bus installed as the platform backend for one test, and helpers to read its
// trace. Camera code is tested against the simulated camera only: through the sim backend, or,
// when KALVEN_PLATFORM is "linux", through the linux backend over an emulated uvcvideo kernel
// whose cameras are the simulated bus's (the trace is the same bus's in both cases).

#include "platform/Platform.h"
#include "sim/bus/SimBackend.h"
#include "sim/bus/SimBus.h"
#include "sim/camera/SimCamera.h"
#include "sim/control/SimTrace.h"
#include "tests/platform/linux/emulation/LinuxEmulation.h"

#include <QList>

#include <algorithm>
#include <memory>

namespace vexa::pc::test {

struct UvcSimFixture
{
    UvcSimFixture()
        : backend(std::make_shared<sim::SimBackend>())
    {
        if (LinuxEmulation::isWanted()) {
            emulation = std::make_unique<LinuxEmulation>(*backend);
            platform::installBackend(emulation->backend());
        } else {
            platform::installBackend(backend);
        }
    }
    ~UvcSimFixture()
    {
        platform::installBackend(nullptr);
        emulation.reset();
    }

    sim::SimBus& bus() { return backend->bus(); }

    // Over the emulated kernel, returns once the camera has its device nodes.
    std::shared_ptr<sim::SimCamera> attach(const sim::SimCameraConfig& config = {})
    {
        std::shared_ptr<sim::SimCamera> camera = bus().attach(config);
        if (camera && emulation)
            emulation->kernel().waitPresent(camera->locationId());
        return camera;
    }

    // The installed backend's entry for the camera; an invalid one when it has none.
    platform::UsbDeviceRef refOf(const std::shared_ptr<sim::SimCamera>& camera) const
    {
        if (!emulation)
            return sim::SimBus::refOf(*camera);
        return emulation->refOf(*camera).value_or(platform::UsbDeviceRef());
    }

    // Control requests of the trace, optionally only those on `selector` of `unit`.
    QList<sim::SimTraceRecord> requests(int unit = -1, int selector = -1) const
    {
        QList<sim::SimTraceRecord> out;
        for (const sim::SimTraceRecord& r : backend->bus().trace().records()) {
            if (r.kind == sim::SimTraceRecord::Request && (unit < 0 || r.unit == unit)
                && (selector < 0 || r.selector == selector)) {
                out.append(r);
            }
        }
        return out;
    }

    QList<sim::SimTraceRecord> requests(int unit, int selector, platform::UvcRequest request) const
    {
        QList<sim::SimTraceRecord> out = requests(unit, selector);
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [request](const auto& r) { return r.request != request; }),
                  out.end());
        return out;
    }

    std::shared_ptr<sim::SimBackend> backend;
    std::unique_ptr<LinuxEmulation> emulation;  // KALVEN_PLATFORM=linux
};

}  // namespace vexa::pc::test
