#pragma once

#include "platform/UsbBus.h"

#include <QHash>
#include <QThread>

#include <atomic>
#include <memory>

namespace vexa::pc::platform {

class LinuxCameraScanner;
class LinuxKernel;
class UdevMonitorSource;
struct UdevEvent;

// Reports the cameras present when it starts, then every arrival and departure the udev monitor
// announces, from a thread of its own. The monitor is opened before the present cameras are
// listed, so that a camera plugged in meanwhile is not missed; a camera is reported once however
// often it is seen. Without a udev monitor only the present cameras are reported.
class LinuxBusMonitor
{
public:
    LinuxBusMonitor(std::shared_ptr<LinuxKernel> kernel,
                    std::shared_ptr<LinuxCameraScanner> scanner, UsbBus::MonitorCallback callback);
    ~LinuxBusMonitor();

    LinuxBusMonitor(const LinuxBusMonitor&) = delete;
    LinuxBusMonitor& operator=(const LinuxBusMonitor&) = delete;

    void start();
    // Asks the thread to end and joins it; called from the callback itself it only asks, and
    // the join happens on destruction.
    void stop();
    bool isMonitorThread() const;

private:
    // How long one wait for events lasts: the longest a stop waits for the thread.
    static constexpr int kPollMs = 100;

    void run();
    void handle(const UdevEvent& event);

    const std::shared_ptr<LinuxKernel> m_kernel;
    const std::shared_ptr<LinuxCameraScanner> m_scanner;
    const UsbBus::MonitorCallback m_callback;
    std::unique_ptr<UdevMonitorSource> m_source;
    QHash<QString, UsbDeviceRef> m_reported;  // by syspath; monitor thread only
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<QThread> m_thread;
};

}  // namespace vexa::pc::platform
