#include "platform/Platform.h"
#include "platform/linux/LinuxHidDevices.h"

namespace vexa::pc::platform {

namespace {

// The real USB camera backend (udev monitor, sysfs descriptors, UVC extension-unit queries and
// V4L2 capture) is not written yet, so the linux bus lists no cameras.
class LinuxUsbBus final : public UsbBus
{
public:
    QList<UsbDeviceRef> list() override { return {}; }
    std::shared_ptr<VideoControl> openVideoControl(const UsbDeviceRef&) override { return nullptr; }
    bool startMonitor(MonitorCallback) override { return true; }
    void stopMonitor() override {}
};

class LinuxCapture final : public Capture
{
public:
    uint32_t formats(const QString&) override { return 0; }
    bool isOccupied(const QString&) override { return true; }
    bool init(const QString&, int, FrameSink*) override { return false; }
    void start() override {}
    void stop() override {}
    void destroy() override {}
    void detachSink(FrameSink*) override {}
};

class LinuxBackend final : public Backend
{
public:
    QString name() const override { return QStringLiteral("linux"); }
    UsbBus& usbBus() override { return m_bus; }
    Capture& capture() override { return m_capture; }
    HidDevices& hidDevices() override { return m_hid; }

private:
    LinuxUsbBus m_bus;
    LinuxCapture m_capture;
    LinuxHidDevices m_hid;
};

}  // namespace

std::shared_ptr<Backend> createLinuxBackend()
{
    return std::make_shared<LinuxBackend>();
}

}  // namespace vexa::pc::platform
