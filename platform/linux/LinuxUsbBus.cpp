#include "platform/linux/LinuxUsbBus.h"

#include "platform/StopMonitor.h"
#include "platform/linux/LinuxBusMonitor.h"
#include "platform/linux/LinuxCameraScanner.h"
#include "platform/linux/LinuxKernel.h"
#include "platform/linux/LinuxVideoControl.h"

#include <QMutexLocker>

#include <fcntl.h>

namespace vexa::pc::platform {

LinuxUsbBus::LinuxUsbBus(std::shared_ptr<LinuxKernel> kernel,
                         std::shared_ptr<LinuxCameraScanner> scanner)
    : m_kernel(std::move(kernel))
    , m_scanner(std::move(scanner))
{
}

LinuxUsbBus::~LinuxUsbBus()
{
    stopMonitor();
    m_retiredMonitor.reset();
}

QList<UsbDeviceRef> LinuxUsbBus::list()
{
    QList<UsbDeviceRef> refs;
    for (const LinuxCamera& camera : m_scanner->cameras())
        refs.append(camera.ref);
    return refs;
}

std::shared_ptr<VideoControl> LinuxUsbBus::openVideoControl(const UsbDeviceRef& device)
{
    const std::optional<LinuxCamera> camera = m_scanner->cameraOf(device);
    if (!camera)
        return nullptr;
    const int fd = m_kernel->open(camera->node, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    return std::make_shared<LinuxVideoControl>(m_kernel, fd, camera->node, camera->interface);
}

bool LinuxUsbBus::startMonitor(MonitorCallback callback)
{
    std::unique_ptr<LinuxBusMonitor> retired;  // joined after the lock is released
    QMutexLocker locker(&m_mutex);
    if (m_monitor || !callback)
        return false;
    retired = std::move(m_retiredMonitor);
    m_monitor = std::make_unique<LinuxBusMonitor>(m_kernel, m_scanner, std::move(callback));
    m_monitor->start();
    return true;
}

void LinuxUsbBus::stopMonitor()
{
    stopMonitorOf(m_mutex, m_monitor, m_retiredMonitor);
}

}  // namespace vexa::pc::platform
