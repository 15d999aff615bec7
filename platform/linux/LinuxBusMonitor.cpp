#include "platform/linux/LinuxBusMonitor.h"

#include "platform/linux/LinuxCameraScanner.h"
#include "platform/linux/LinuxKernel.h"

#include <QDebug>

namespace vexa::pc::platform {

LinuxBusMonitor::LinuxBusMonitor(std::shared_ptr<LinuxKernel> kernel,
                                 std::shared_ptr<LinuxCameraScanner> scanner,
                                 UsbBus::MonitorCallback callback)
    : m_kernel(std::move(kernel))
    , m_scanner(std::move(scanner))
    , m_callback(std::move(callback))
{
}

LinuxBusMonitor::~LinuxBusMonitor()
{
    stop();
    if (m_thread && !isMonitorThread())
        m_thread->wait();
}

void LinuxBusMonitor::start()
{
    m_source = m_kernel->video4linuxMonitor();
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("KALVEN.Vistrel.device-hotplug"));
    m_thread->start();
}

void LinuxBusMonitor::stop()
{
    m_stopping = true;
    if (m_thread && !isMonitorThread())
        m_thread->wait();
}

bool LinuxBusMonitor::isMonitorThread() const
{
    return m_thread && QThread::currentThread() == m_thread.get();
}

void LinuxBusMonitor::run()
{
    for (const LinuxCamera& camera : m_scanner->cameras()) {
        if (m_stopping)
            return;
        m_reported.insert(camera.syspath, camera.ref);
        m_callback(camera.ref, true);
    }
    if (!m_source)
        return;
    while (!m_stopping) {
        pollfd wait{m_source->fd(), POLLIN, 0};
        const int ready = m_kernel->poll(&wait, 1, kPollMs);
        if (ready < 0) {
            qWarning() << "Hot-plug monitor failed:" << -ready;
            return;
        }
        while (ready > 0 && !m_stopping) {
            const std::optional<UdevEvent> event = m_source->receive();
            if (!event)
                break;
            handle(*event);
        }
    }
}

void LinuxBusMonitor::handle(const UdevEvent& event)
{
    if (event.action == UdevEvent::Action::Remove) {
        const auto it = m_reported.find(event.syspath);
        if (it == m_reported.end())
            return;
        const UsbDeviceRef gone = it.value();
        m_reported.erase(it);
        m_callback(gone, false);
        return;
    }
    if (event.action != UdevEvent::Action::Add || m_reported.contains(event.syspath))
        return;
    if (const std::optional<LinuxCamera> camera = m_scanner->camera(event.syspath)) {
        m_reported.insert(camera->syspath, camera->ref);
        m_callback(camera->ref, true);
    }
}

}  // namespace vexa::pc::platform
