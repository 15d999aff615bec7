#pragma once

#include "platform/UsbBus.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

namespace vexa::pc::sim::test {

// Collects what a bus monitor reports, from the monitor's thread: "+ 14100000" for an arrival,
// "- 14100000" for a departure.
struct MonitorLog
{
    void add(const platform::UsbDeviceRef& ref, bool arrived)
    {
        QMutexLocker locker(&mutex);
        events << QStringLiteral("%1 %2")
                      .arg(arrived ? QStringLiteral("+") : QStringLiteral("-"))
                      .arg(ref.locationId, 0, 16);
        if (QThread::currentThread() == testThread)
            onTestThread = true;
    }
    QStringList snapshot()
    {
        QMutexLocker locker(&mutex);
        return events;
    }

    QMutex mutex;
    QStringList events;
    QThread* testThread = QThread::currentThread();
    bool onTestThread = false;
};

}  // namespace vexa::pc::sim::test
