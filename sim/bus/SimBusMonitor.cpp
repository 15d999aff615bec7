#include "sim/bus/SimBusMonitor.h"

#include <QMutexLocker>

namespace vexa::pc::sim {

SimBusMonitor::SimBusMonitor(platform::UsbBus::MonitorCallback callback)
    : m_callback(std::move(callback))
{
}

SimBusMonitor::~SimBusMonitor()
{
    stop();
    if (m_thread && !isMonitorThread())
        m_thread->wait();
}

void SimBusMonitor::start()
{
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("sim-bus-monitor"));
    m_thread->start();
}

void SimBusMonitor::post(const platform::UsbDeviceRef& device, bool arrived)
{
    QMutexLocker locker(&m_mutex);
    m_events.push_back({device, arrived});
    m_wake.wakeAll();
}

void SimBusMonitor::stop()
{
    {
        QMutexLocker locker(&m_mutex);
        m_stopping = true;
        m_wake.wakeAll();
    }
    if (m_thread && !isMonitorThread())
        m_thread->wait();
}

bool SimBusMonitor::isMonitorThread() const
{
    return m_thread && QThread::currentThread() == m_thread.get();
}

void SimBusMonitor::run()
{
    QMutexLocker locker(&m_mutex);
    while (!m_stopping) {
        if (m_events.empty()) {
            m_wake.wait(&m_mutex);
            continue;
        }
        const Event event = m_events.front();
        m_events.pop_front();
        locker.unlock();
        m_callback(event.device, event.arrived);
        locker.relock();
    }
}

}  // namespace vexa::pc::sim
