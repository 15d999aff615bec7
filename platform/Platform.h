#pragma once

#include "platform/Capture.h"
#include "platform/HidDevices.h"
#include "platform/UsbBus.h"

#include <QString>

#include <memory>

namespace vexa::pc::platform {

// One implementation of every operating-system service the application uses. The process has
// exactly one current backend: `linux` (the real system) or `sim` (the simulated camera).
class Backend
{
public:
    virtual ~Backend() = default;
    virtual QString name() const = 0;
    virtual UsbBus& usbBus() = 0;
    virtual Capture& capture() = 0;
    virtual HidDevices& hidDevices() = 0;
};

// Environment variable that selects the backend at start-up: "linux" (default) or "sim".
inline constexpr const char* kPlatformEnv = "KALVEN_PLATFORM";

// The current backend. When none was installed, the linux backend is created on first use.
Backend& backend();

// Makes `backend` current. Called once at start-up, and by tests around each case.
void installBackend(std::shared_ptr<Backend> backend);

std::shared_ptr<Backend> createLinuxBackend();

}  // namespace vexa::pc::platform
