#include "uvc/device/UvcDevices.h"

#include "comm/GlobalParams.h"
#include "platform/Platform.h"
#include "uvc/device/CameraArrival.h"
#include "uvc/device/DeviceNotification.h"
#include "uvc/device/UsbIdFilter.h"
#include "uvc/device/UvcDevice.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace vexa::pc {

namespace {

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
    qDebug() << "onDevInserted Thread =" << QThread::currentThread() << "location_id =" << Qt::hex
             << locationId;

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
    // A repeated arrival while the first one waits to open the camera must not create a
    // second camera object.
    if (settlingArrival(locationId)) {
        qDebug() << "Arrival already being set up, location_id =" << Qt::hex << locationId;
        return;
    }
    if (m_stopping)
        return;
    m_arrivals.push_back(std::make_unique<CameraArrival>(*this, io_service));
    m_arrivals.back()->start();
}

UvcDevices::DevicePtr UvcDevices::listArrival(const platform::UsbDeviceRef& device)
{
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

void UvcDevices::announceArrival(const DevicePtr& device)
{
    if (isListed(device))
        emit devChanged(device->devSn().toLatin1(), true);
}

void UvcDevices::dropUnready(const DevicePtr& device)
{
    removeDevice(device, false);
}

void UvcDevices::arrivalOver(CameraArrival* arrival)
{
    const auto it = std::find_if(m_arrivals.begin(), m_arrivals.end(),
                                 [arrival](const auto& a) { return a.get() == arrival; });
    if (it == m_arrivals.end())
        return;
    // Called from inside the arrival: it goes once control has left it.
    it->release()->deleteLater();
    m_arrivals.erase(it);
}

CameraArrival* UvcDevices::settlingArrival(uint32_t locationId) const
{
    for (const auto& arrival : m_arrivals) {
        if (arrival->locationId() == locationId && arrival->isSettling())
            return arrival.get();
    }
    return nullptr;
}

void UvcDevices::onDevRemoved(vexa::pc::platform::UsbDeviceRef io_service)
{
    const uint32_t locationId = io_service.locationId;
    qDebug() << "onDevRemoved Thread =" << QThread::currentThread() << "location_id =" << Qt::hex
             << locationId;
    const DevicePtr device = findByLocation(locationId);
    if (!device) {
        // Gone before its arrival opened it: there is nothing left to open.
        if (CameraArrival* arrival = settlingArrival(locationId)) {
            qDebug() << "Camera left before it was opened, location_id =" << Qt::hex << locationId;
            arrival->abandon();
        }
        return;
    }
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
    // Only a camera that was identified was ever announced, and only it has a serial to name.
    const QString sn = device->devSn();
    if (announce && !sn.isEmpty())
        emit devChanged(sn.toLatin1(), false);
    else if (!sn.isEmpty())
        qInfo().noquote() << "Camera closed:" << sn;
    else
        qDebug() << "A camera that was never identified is closed, location_id =" << Qt::hex
                 << device->usbLocationId();
    return true;
}

void UvcDevices::deleteAllDevices()
{
    m_stopping = true;
    for (const DevicePtr& device : devList())
        removeDevice(device, false);
    endArrivals();
}

// Arrivals belong to the list's thread. While it runs elsewhere they end at their next step,
// seeing the list stop; otherwise they go now. Their cameras are closed already, so an
// identity read in progress ends soon.
void UvcDevices::endArrivals()
{
    QThread* home = thread();
    if (home && home != QThread::currentThread() && home->isRunning())
        return;
    m_arrivals.clear();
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
    return std::any_of(devices.begin(), devices.end(),
                       [locationId](const auto& d) { return d.locationId == locationId; });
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
