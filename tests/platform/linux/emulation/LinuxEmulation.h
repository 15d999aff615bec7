#pragma once

#include "platform/Platform.h"
#include "platform/UsbDeviceRef.h"
#include "tests/platform/linux/emulation/EmulatedKernel.h"

#include <memory>
#include <optional>

namespace vexa::pc::sim {
class SimBackend;
class SimCamera;
}

namespace vexa::pc::test {

// The linux backend over an emulated kernel whose cameras are those of a simulated bus. The
// simulated backend must outlive this object.
class LinuxEmulation
{
public:
    explicit LinuxEmulation(sim::SimBackend& sim);
    ~LinuxEmulation();

    LinuxEmulation(const LinuxEmulation&) = delete;
    LinuxEmulation& operator=(const LinuxEmulation&) = delete;

    // True when the tests run the camera code over this backend: KALVEN_PLATFORM is "linux".
    static bool isWanted();

    EmulatedKernel& kernel() { return *m_kernel; }
    std::shared_ptr<EmulatedKernel> sharedKernel() const { return m_kernel; }
    const std::shared_ptr<platform::Backend>& backend() const { return m_backend; }

    // The linux backend's entry for the camera, once the camera has its nodes.
    std::optional<platform::UsbDeviceRef> refOf(const sim::SimCamera& camera, int timeoutMs = 5000);

private:
    std::shared_ptr<EmulatedKernel> m_kernel;
    std::shared_ptr<platform::Backend> m_backend;
};

}  // namespace vexa::pc::test
