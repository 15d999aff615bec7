#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace vexa::pc::platform {

// Stops the hot-plug monitor held in `current` (taken under `mutex`). A monitor stopped from
// its own callback cannot join its own thread: it is kept in `retired` and joined when the next
// monitor starts or the bus goes away. `Monitor` has stop() and isMonitorThread().
template <class Monitor>
void stopMonitorOf(QMutex& mutex, std::unique_ptr<Monitor>& current,
                   std::unique_ptr<Monitor>& retired)
{
    std::unique_ptr<Monitor> monitor;
    {
        QMutexLocker locker(&mutex);
        monitor = std::move(current);
    }
    if (!monitor)
        return;
    monitor->stop();
    if (monitor->isMonitorThread()) {
        QMutexLocker locker(&mutex);
        retired = std::move(monitor);
    }
}

}  // namespace vexa::pc::platform
