#pragma once

// A simulated bus installed as the platform backend for one test, and helpers to read its
// trace. Camera code is tested against the simulated camera only.

#include "platform/Platform.h"
#include "sim/bus/SimBackend.h"
#include "sim/bus/SimBus.h"
#include "sim/camera/SimCamera.h"
#include "sim/control/SimTrace.h"

#include <QList>

#include <algorithm>
#include <memory>

namespace vexa::pc::test {

struct UvcSimFixture
{
    UvcSimFixture() : backend(std::make_shared<sim::SimBackend>())
    {
        platform::installBackend(backend);
    }
    ~UvcSimFixture() { platform::installBackend(nullptr); }

    sim::SimBus& bus() { return backend->bus(); }

    std::shared_ptr<sim::SimCamera> attach(const sim::SimCameraConfig& config = {})
    {
        return bus().attach(config);
    }

    static platform::UsbDeviceRef refOf(const std::shared_ptr<sim::SimCamera>& camera)
    {
        return sim::SimBus::refOf(*camera);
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
};

}  // namespace vexa::pc::test
