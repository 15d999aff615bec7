#pragma once

#include "platform/UsbDeviceRef.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexa::pc {

class CameraArrival;
class UvcDevice;

// The connected cameras, in order of arrival. The list lives on a thread of its own: hot-plug
// events reach onDevInserted / onDevRemoved there as queued signals, and only that thread adds
// cameras. Each arrival is brought up by a CameraArrival of its own, so cameras plugged in
// together do not wait for one another. Lookups may come from any thread: the list is guarded by a
// mutex and every lookup hands out shared ownership, so a camera removed meanwhile stays valid for
// its holder (its requests then fail) and is destroyed on its own thread when the last holder lets
// go.
class UvcDevices : public QObject
{
    Q_OBJECT

public:
    using DevicePtr = QSharedPointer<UvcDevice>;

    // The process-wide list, built on first use.
    static UvcDevices& get();

    explicit UvcDevices(QObject* parent = nullptr);
    ~UvcDevices() override;

    DevicePtr getDevBySn(const QString& sn) const;
    DevicePtr getDevByName(const QString& name) const;
    DevicePtr getDevByUuid(const QByteArray& uuid) const;
    bool containDev(const QByteArray& uuid) const;
    QString getDevVersion(const QString& sn) const;
    // A snapshot of the listed cameras.
    QList<DevicePtr> devList() const;
    void notifyDevList();

    // Helpers of the firmware upgrader, by USB location id; any thread.
    // Removes the listed camera: returns its address to the pool, closes it, emits devChanged.
    void deleteDeviceByLocationId(uint32_t locationId);
    // A new opened camera object, not listed; the caller owns it. Null when the device is
    // absent, filtered out by its USB ids or cannot be opened.
    std::unique_ptr<UvcDevice> uvcDeviceWithLocationId(uint32_t locationId);
    bool uvcDeviceExisted(uint32_t locationId);
    // For a listed camera whose object the upgrader closed while the camera stayed on the bus
    // (hot-plug leaves a camera alone while it upgrades): removes the object, announcing it,
    // and sets the camera up again as a new arrival on the list's thread.
    void relistByLocationId(uint32_t locationId);

    // Creating lookups; the caller owns what they return.
    std::unique_ptr<UvcDevice> initWithIoServiceObject(const platform::UsbDeviceRef& device);
    std::unique_ptr<UvcDevice> uvcDeviceWithService(const platform::UsbDeviceRef& device);
    std::vector<std::unique_ptr<UvcDevice>> uvcDevices();
    std::unique_ptr<UvcDevice> uvcDeviceWithVendorIdProductId(uint16_t vid, uint16_t pid);
    std::vector<std::unique_ptr<UvcDevice>> uvcDevicesWithVendorIdProductId(uint16_t vid,
                                                                            uint16_t pid);

    // Shut-down: ends any arrival in progress and removes every camera (without announcing it).
    void deleteAllDevices();

signals:
    // A camera was announced (true) or removed (false); the first argument is its serial
    // number as Latin-1.
    void devChanged(QByteArray uuid, bool flag);
    void deviceInserted(vexa::pc::platform::UsbDeviceRef io_service);
    void deviceRemoved(vexa::pc::platform::UsbDeviceRef io_service);

public slots:
    void onDevInserted(vexa::pc::platform::UsbDeviceRef io_service);
    void onDevRemoved(vexa::pc::platform::UsbDeviceRef io_service);

private:
    friend class CameraArrival;

    template <typename Pred>
    DevicePtr findFirst(Pred pred) const;
    DevicePtr findByLocation(uint32_t locationId) const;
    bool isListed(const DevicePtr& device) const;
    bool removeDevice(const DevicePtr& device, bool announce);

    // What an arrival asks of the list, on the list's thread.
    bool isStopping() const { return m_stopping; }
    // Opens the camera and lists it; null (logged) when it cannot be opened.
    DevicePtr listArrival(const platform::UsbDeviceRef& device);
    // Announces an initialised camera that is still listed.
    void announceArrival(const DevicePtr& device);
    // Takes a camera that could not be set up off the list, unannounced: plugged in again, it
    // arrives anew.
    void dropUnready(const DevicePtr& device);
    // The arrival is over; the list lets it go.
    void arrivalOver(CameraArrival* arrival);

    CameraArrival* settlingArrival(uint32_t locationId) const;
    void endArrivals();

    mutable QMutex m_mutex;  // guards m_devList
    QList<DevicePtr> m_devList;
    // Arrivals under way; touched on the list's thread, or by any thread once it has ended.
    std::vector<std::unique_ptr<CameraArrival>> m_arrivals;
    std::atomic<bool> m_stopping{false};
};

}  // namespace vexa::pc
