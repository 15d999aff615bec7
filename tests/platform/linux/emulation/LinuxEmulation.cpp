#include "tests/platform/linux/emulation/LinuxEmulation.h"

#include "platform/linux/LinuxBackend.h"
#include "sim/camera/SimCamera.h"

namespace vexa::pc::test {

LinuxEmulation::LinuxEmulation(sim::SimBackend& sim)
    : m_kernel(std::make_shared<EmulatedKernel>(sim))
    , m_backend(platform::createLinuxBackend(m_kernel))
{
}

LinuxEmulation::~LinuxEmulation()
{
    m_kernel->shutdown();
}

bool LinuxEmulation::isWanted()
{
    return qEnvironmentVariable(platform::kPlatformEnv) == QLatin1String("linux");
}

std::optional<platform::UsbDeviceRef> LinuxEmulation::refOf(const sim::SimCamera& camera,
                                                            int timeoutMs)
{
    if (!m_kernel->waitPresent(camera.locationId(), timeoutMs))
        return std::nullopt;
    for (const platform::UsbDeviceRef& ref : m_backend->usbBus().list()) {
        if (ref.locationId == camera.locationId())
            return ref;
    }
    return std::nullopt;
}

}  // namespace vexa::pc::test
