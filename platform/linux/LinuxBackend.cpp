#include "platform/linux/LinuxBackend.h"

#include "platform/linux/LinuxCameraScanner.h"
#include "platform/linux/LinuxCapture.h"
#include "platform/linux/LinuxHidDevices.h"
#include "platform/linux/LinuxKernel.h"
#include "platform/linux/LinuxUsbBus.h"

namespace vexa::pc::platform {

namespace {

class LinuxBackend final : public Backend
{
public:
    explicit LinuxBackend(const std::shared_ptr<LinuxKernel>& kernel)
        : m_scanner(std::make_shared<LinuxCameraScanner>(kernel))
        , m_bus(kernel, m_scanner)
        , m_capture(kernel, m_scanner)
    {
    }

    QString name() const override { return QStringLiteral("linux"); }
    UsbBus& usbBus() override { return m_bus; }
    Capture& capture() override { return m_capture; }
    HidDevices& hidDevices() override { return m_hid; }

private:
    const std::shared_ptr<LinuxCameraScanner> m_scanner;
    LinuxUsbBus m_bus;
    LinuxCapture m_capture;
    LinuxHidDevices m_hid;
};

}  // namespace

std::shared_ptr<Backend> createLinuxBackend(std::shared_ptr<LinuxKernel> kernel)
{
    return std::make_shared<LinuxBackend>(kernel);
}

std::shared_ptr<Backend> createLinuxBackend()
{
    return createLinuxBackend(systemKernel());
}

}  // namespace vexa::pc::platform
