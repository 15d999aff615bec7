#include "uvc/device/UvcDevices.h"

#include "comm/GlobalParams.h"
#include "platform/Platform.h"
#include "uvc/device/DeviceNotification.h"
#include "uvc/device/DeviceTimings.h"
#include "uvc/device/UsbIdFilter.h"
#include "uvc/device/UvcDevice.h"

#include <QDebug>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace vexa::pc {

namespace {

constexpr int kInitAttempts = 3;

// The last holder of a camera may be any thread; the object is deleted on the thread it lives
// on, or at once when that thread no longer runs an event loop.
void destroyDevice(UvcDevice* device)
{
    QThread* home = device->thread();
    if (!home || home == QThread::currentThread() || !home->isRunning())
        delete device;
    else
        device->deleteLater();
}

}  // namespace

UvcDevices& UvcDevices::get()
{
    static UvcDevices instance;
    return instance;
}

UvcDevices::UvcDevices(QObject* parent)
    : QObject(parent)
{
    platform::registerUsbDeviceRefMetaType();
    // Removing cameras returns their addresses to the pool, also from the destructor at exit:
    // the pool must be built first so that it is destroyed last.
    GlobalParams::get();
    connect(this, &UvcDevices::deviceInserted, this, &UvcDevices::onDevInserted,
            Qt::QueuedConnection);
    connect(this, &UvcDevices::deviceRemoved, this, &UvcDevices::onDevRemoved,
            Qt::QueuedConnection);
}

UvcDevices::~UvcDevices()
{
    stopDeviceNotificationFor(this);
    deleteAllDevices();
}

template <typename Pred>
UvcDevices::DevicePtr UvcDevices::findFirst(Pred pred) const
{
    QMutexLocker locker(&m_mutex);
    for (const DevicePtr& device : m_devList) {
        if (pred(*device))
            return device;
    }
    return {};
}

// An empty key names no camera: a camera listed but not (yet) identified has an empty serial,
// name and id, and "no current camera" must not find it.
UvcDevices::DevicePtr UvcDevices::getDevBySn(const QString& sn) const
{
    if (sn.isEmpty())
        return {};
    return findFirst([&sn](const UvcDevice& d) { return d.devSn() == sn; });
}

UvcDevices::DevicePtr UvcDevices::getDevByName(const QString& name) const
{
    if (name.isEmpty())
        return {};
    return findFirst([&name](const UvcDevice& d) { return d.devName() == name; });
}

UvcDevices::DevicePtr UvcDevices::getDevByUuid(const QByteArray& uuid) const
{
    if (uuid.isEmpty())
        return {};
    return findFirst([&uuid](const UvcDevice& d) { return d.devUuid() == uuid; });
}

bool UvcDevices::containDev(const QByteArray& uuid) const
{
    return !getDevByUuid(uuid).isNull();
}

QString UvcDevices::getDevVersion(const QString& sn) const
{
    const DevicePtr device = getDevBySn(sn);
    return device ? device->fwVersion() : QString();
}

QList<UvcDevices::DevicePtr> UvcDevices::devList() const
{
    QMutexLocker locker(&m_mutex);
    return m_devList;
}

void UvcDevices::notifyDevList() {}

UvcDevices::DevicePtr UvcDevices::findByLocation(uint32_t locationId) const
{
    return findFirst([locationId](const UvcDevice& d) { return d.usbLocationId() == locationId; });
}

bool UvcDevices::isListed(const DevicePtr& device) const
{
    QMutexLocker locker(&m_mutex);
    return m_devList.contains(device);
}

void UvcDevices::onDevInserted(vexa::pc::platform::UsbDeviceRef io_service)
{
    const uint32_t locationId = io_service.locationId;
    qDebug() << "onDevInserted Thread =" << QThread::currentThread() << "location_id ="
             << Qt::hex << locationId;

    if (const DevicePtr listed = findByLocation(locationId)) {
        if (listed->devMode() == UvcDevice::DevModeUpgrade) {
            qInfo() << "upgrading skip add" << Qt::hex << locationId;
            return;
        }
        const QString sn = listed->devSn();
        if (!sn.isEmpty())
            emit devChanged(sn.toLatin1(), true);
        return;
    }
    // The waits below process events, so a repeated arrival can be delivered while the first
    // one is still being set up; it must not create a second camera object.
    if (m_settingUp.contains(locationId)) {
        qDebug() << "Arrival already being set up, location_id =" << Qt::hex << locationId;
        return;
    }
    m_settingUp.insert(locationId);
    const DevicePtr device = openArrival(io_service);
    m_settingUp.remove(locationId);
    if (device)
        initialiseArrival(device);
}

UvcDevices::DevicePtr UvcDevices::openArrival(const platform::UsbDeviceRef& device)
{
    if (!waitProcessingEvents(DeviceTimings::current().arrivalSettleMs))
        return {};
    std::unique_ptr<UvcDevice> opened = initWithIoServiceObject(device);
    if (!opened) {
        qWarning() << "Add uvc dev failed";
        return {};
    }
    const DevicePtr listed(opened.release(), destroyDevice);
    QMutexLocker locker(&m_mutex);
    m_devList.append(listed);
    return listed;
}

void UvcDevices::initialiseArrival(const DevicePtr& device)
{
    const DeviceTimings::Values timings = DeviceTimings::current();
    // A departure handled during a wait removes the camera; this arrival then ends.
    if (!waitProcessingEvents(timings.initDelayMs) || !isListed(device))
        return;
    for (int attempt = 1;; ++attempt) {
        if (device->initDev())
            break;
        if (attempt == kInitAttempts) {
            qWarning() << "Device init failed";
            return;
        }
        qWarning() << "Device init failed, try again";
        if (!waitProcessingEvents(timings.initRetryMs) || !isListed(device))
            return;
    }
    if (isListed(device))
        emit devChanged(device->devSn().toLatin1(), true);
}

void UvcDevices::onDevRemoved(vexa::pc::platform::UsbDeviceRef io_service)
{
    const uint32_t locationId = io_service.locationId;
    qDebug() << "onDevRemoved Thread =" << QThread::currentThread() << "location_id ="
             << Qt::hex << locationId;
    const DevicePtr device = findByLocation(locationId);
    if (!device)
        return;
    if (device->devMode() == UvcDevice::DevModeUpgrade) {
        qInfo() << "upgrading skip remove" << Qt::hex << locationId;
        return;
    }
    removeDevice(device, true);
}

void UvcDevices::deleteDeviceByLocationId(uint32_t locationId)
{
    if (const DevicePtr device = findByLocation(locationId))
        removeDevice(device, true);
}

bool UvcDevices::removeDevice(const DevicePtr& device, bool announce)
{
    {
        QMutexLocker locker(&m_mutex);
        if (!m_devList.removeOne(device))
            return false;  // another thread removed it first
    }
    GlobalParams::get().releaseAnIpAddr(device->devIp());
    // Blocked senders are woken with a failure and the device thread stops; holders of the
    // object keep it until they let go.
    device->close();
    if (announce)
        emit devChanged(device->devSn().toLatin1(), false);
    return true;
}

void UvcDevices::deleteAllDevices()
{
    m_stopping = true;
    for (const DevicePtr& device : devList())
        removeDevice(device, false);
}

bool UvcDevices::waitProcessingEvents(int ms)
{
    if (m_stopping)
        return false;
    if (ms > 0) {
        // Quitting the list's thread also ends this nested loop early.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(ms);
        loop.exec();
        if (timer.isActive())
            return false;
    }
    return !m_stopping;
}

std::unique_ptr<UvcDevice> UvcDevices::initWithIoServiceObject(const platform::UsbDeviceRef& device)
{
    qDebug() << "Device name:" << device.name;
    auto camera = std::make_unique<UvcDevice>(device, UvcDevice::DevModeUvc);
    if (camera->open() != 0)
        return nullptr;
    return camera;
}

std::unique_ptr<UvcDevice> UvcDevices::uvcDeviceWithService(const platform::UsbDeviceRef& device)
{
    qDebug() << "vendor_id =" << Qt::hex << device.vendorId << "product_id =" << device.productId
             << "location_id =" << device.locationId;
    if (!UsbIdFilter::accepts(device))
        return nullptr;
    return initWithIoServiceObject(device);
}

std::vector<std::unique_ptr<UvcDevice>> UvcDevices::uvcDevices()
{
    std::vector<std::unique_ptr<UvcDevice>> out;
    for (const platform::UsbDeviceRef& device : platform::backend().usbBus().list()) {
        if (auto opened = uvcDeviceWithService(device))
            out.push_back(std::move(opened));
    }
    return out;
}

std::unique_ptr<UvcDevice> UvcDevices::uvcDeviceWithLocationId(uint32_t locationId)
{
    for (const platform::UsbDeviceRef& device : platform::backend().usbBus().list()) {
        if (device.locationId == locationId)
            return uvcDeviceWithService(device);
    }
    return nullptr;
}

bool UvcDevices::uvcDeviceExisted(uint32_t locationId)
{
    const QList<platform::UsbDeviceRef> devices = platform::backend().usbBus().list();
    return std::any_of(devices.begin(), devices.end(), [locationId](const auto& d) {
        return d.locationId == locationId;
    });
}

void UvcDevices::relistByLocationId(uint32_t locationId)
{
    deleteDeviceByLocationId(locationId);
    for (const platform::UsbDeviceRef& device : platform::backend().usbBus().list()) {
        if (device.locationId == locationId) {
            emit deviceInserted(device);
            return;
        }
    }
}

std::unique_ptr<UvcDevice> UvcDevices::uvcDeviceWithVendorIdProductId(uint16_t vid, uint16_t pid)
{
    for (const platform::UsbDeviceRef& device : platform::backend().usbBus().list()) {
        if (device.vendorId == vid && device.productId == pid) {
            qDebug() << "location_id =" << Qt::hex << device.locationId;
            return initWithIoServiceObject(device);
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<UvcDevice>> UvcDevices::uvcDevicesWithVendorIdProductId(uint16_t vid,
                                                                                   uint16_t pid)
{
    std::vector<std::unique_ptr<UvcDevice>> out;
    for (const platform::UsbDeviceRef& device : platform::backend().usbBus().list()) {
        if (device.vendorId != vid || device.productId != pid)
            continue;
        qDebug() << "location_id =" << Qt::hex << device.locationId;
        if (auto opened = initWithIoServiceObject(device))
            out.push_back(std::move(opened));
    }
    return out;
}

}  // namespace vexa::pc
