#include "uvc/device/DeviceNotification.h"

#include "platform/Platform.h"
#include "uvc/device/UsbIdFilter.h"
#include "uvc/device/UvcDevices.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace vexa::pc {

namespace {

struct MonitorState
{
    QMutex mutex;
    UvcDevices* list = nullptr;  // set while the monitor runs
};

// Never destroyed: the process-wide camera list stops the monitor from its destructor at exit,
// which may run after function-local statics created later than it are gone.
MonitorState& monitor()
{
    static MonitorState* const state = new MonitorState;
    return *state;
}

void report(UvcDevices* list, const platform::UsbDeviceRef& device, bool arrived)
{
    qDebug() << (arrived ? "addOneDevice Thread =" : "removeOneDevice Thread =")
             << QThread::currentThread();
    qDebug() << "product_id =" << Qt::hex << device.productId << "vendor_id =" << device.vendorId;
    if (!UsbIdFilter::accepts(device))
        return;
    if (arrived)
        emit list->deviceInserted(device);
    else
        emit list->deviceRemoved(device);
}

}  // namespace

bool initDeviceNotification(UvcDevices& list)
{
    MonitorState& state = monitor();
    QMutexLocker locker(&state.mutex);
    if (state.list)
        return true;
    qDebug() << "creating hotplug event source";
    UvcDevices* target = &list;
    const bool started = platform::backend().usbBus().startMonitor(
        [target](const platform::UsbDeviceRef& device, bool arrived) {
            report(target, device, arrived);
        });
    if (!started) {
        qCritical() << "could not add hotplug event source";
        return false;
    }
    state.list = target;
    return true;
}

bool initDeviceNotification()
{
    return initDeviceNotification(UvcDevices::get());
}

void deinitDeviceNotification()
{
    MonitorState& state = monitor();
    QMutexLocker locker(&state.mutex);
    if (!state.list)
        return;
    platform::backend().usbBus().stopMonitor();
    state.list = nullptr;
    qDebug() << "hotplug event thread exiting";
}

void stopDeviceNotificationFor(const UvcDevices* list)
{
    bool monitored = false;
    {
        QMutexLocker locker(&monitor().mutex);
        monitored = monitor().list == list;
    }
    if (monitored)
        deinitDeviceNotification();
}

}  // namespace vexa::pc
