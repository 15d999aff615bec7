#pragma once

#include "platform/UsbBus.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <memory>

namespace vexa::pc::sim {

// Delivers the bus's arrivals and departures to one callback from a thread of its own, in the
// order they happened.
class SimBusMonitor
{
public:
    explicit SimBusMonitor(platform::UsbBus::MonitorCallback callback);
    ~SimBusMonitor();

    SimBusMonitor(const SimBusMonitor&) = delete;
    SimBusMonitor& operator=(const SimBusMonitor&) = delete;

    void start();
    void post(const platform::UsbDeviceRef& device, bool arrived);

    // Asks the thread to finish and joins it; no callback runs after this returns. Called from
    // the callback itself it only asks, and the join happens on destruction.
    void stop();

    bool isMonitorThread() const;

private:
    struct Event
    {
        platform::UsbDeviceRef device;
        bool arrived;
    };

    void run();

    const platform::UsbBus::MonitorCallback m_callback;
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<Event> m_events;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};

}  // namespace vexa::pc::sim
