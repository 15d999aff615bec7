#pragma once

#include "platform/UsbDeviceRef.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexa::pc {

class UvcDevice;

// The connected cameras, in order of arrival. The list lives on a thread of its own: hot-plug
// events reach onDevInserted / onDevRemoved there as queued signals, and only that thread adds
// cameras. Lookups may come from any thread: the list is guarded by a mutex and every lookup
// hands out shared ownership, so a camera removed meanwhile stays valid for its holder (its
// requests then fail) and is destroyed on its own thread when the last holder lets go.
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
    template <typename Pred>
    DevicePtr findFirst(Pred pred) const;
    DevicePtr findByLocation(uint32_t locationId) const;
    bool isListed(const DevicePtr& device) const;
    DevicePtr openArrival(const platform::UsbDeviceRef& device);
    void initialiseArrival(const DevicePtr& device);
    bool removeDevice(const DevicePtr& device, bool announce);
    // Waits while the thread keeps processing events; false when the list is shutting down.
    bool waitProcessingEvents(int ms);

    mutable QMutex m_mutex;  // guards m_devList
    QList<DevicePtr> m_devList;
    QSet<uint32_t> m_settingUp;  // arrivals not yet listed; list thread only
    std::atomic<bool> m_stopping{false};
};

}  // namespace vexa::pc
