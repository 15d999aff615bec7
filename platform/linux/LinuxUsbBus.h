#pragma once

#include "platform/UsbBus.h"

#include <QMutex>

#include <memory>

namespace vexa::pc::platform {

class LinuxBusMonitor;
class LinuxCameraScanner;
class LinuxKernel;

// The USB cameras bound to uvcvideo: listed and watched through udev, opened through their
// capture node (LinuxVideoControl). Thread-safe.
class LinuxUsbBus final : public UsbBus
{
public:
    LinuxUsbBus(std::shared_ptr<LinuxKernel> kernel, std::shared_ptr<LinuxCameraScanner> scanner);
    ~LinuxUsbBus() override;

    QList<UsbDeviceRef> list() override;
    std::shared_ptr<VideoControl> openVideoControl(const UsbDeviceRef& device) override;
    bool startMonitor(MonitorCallback callback) override;
    void stopMonitor() override;

private:
    const std::shared_ptr<LinuxKernel> m_kernel;
    const std::shared_ptr<LinuxCameraScanner> m_scanner;
    QMutex m_mutex;
    std::unique_ptr<LinuxBusMonitor> m_monitor;
    std::unique_ptr<LinuxBusMonitor>
        m_retiredMonitor;  // stopped from its own callback, joined later
};

}  // namespace vexa::pc::platform
