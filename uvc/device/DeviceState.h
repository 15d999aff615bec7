#pragma once

#include "platform/UsbDeviceRef.h"
#include "uvc/device/CameraStatus.h"
#include "uvc/device/UvcDeviceTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <atomic>
#include <cstdint>

namespace vexa::pc {

// What a camera has told about itself; written by initialisation, read by every other thread.
struct DeviceIdentity
{
    QString devName;     // "KALVEN_Vistrel_" + serial number
    QString devIp;       // address from the address pool
    QByteArray devUuid;  // 24-byte device id
    QString fwVersion;   // a.b.c.d
    QJsonObject devInfo;
    QString devSn;  // letters and digits only, at most 14
    int socVer = 0;
};

// The state of one camera that several threads share: the user-interface thread, the device
// thread, the camera list's thread, pool jobs and the firmware upgrader. Flags and counters are
// atomic; records are copied in and out under a lock, so no reader ever sees one half-written.
class DeviceState : public UvcDeviceTypes
{
public:
    // Preconditions of the camera commands, checked in this order.
    enum Guard : int {
        GuardInited = 1,   // initialisation succeeded
        GuardNotNet = 2,   // not in network mode
        GuardMainSys = 4,  // the main system answers
        GuardsAll = GuardInited | GuardNotNet | GuardMainSys,
    };

    DeviceState(const platform::UsbDeviceRef& device, DevMode mode);
    virtual ~DeviceState() = default;

    // Logs the first failed guard with `function` as the context and returns false.
    bool checkGuards(int guards, const char* function) const;

    const platform::UsbDeviceRef& usbDevice() const { return m_device; }
    uint32_t usbLocationId() const { return m_device.locationId; }
    uint16_t idVendor() const { return static_cast<uint16_t>(m_device.vendorId); }
    uint16_t idProduct() const { return static_cast<uint16_t>(m_device.productId); }

    DevMode devMode() const { return static_cast<DevMode>(m_devMode.load()); }
    void setDevMode(DevMode mode) { m_devMode.store(mode); }
    int sysType() const { return m_sysType.load(); }
    void setSysType(int type) { m_sysType.store(type); }
    bool devInited() const { return m_devInited.load(); }
    void setDevInited(bool inited) { m_devInited.store(inited); }

    // Device-thread passes since the last status read; the user interface writes 0 to postpone
    // the next read by a full period, or a negative value to postpone it further.
    int statusPollCount() const { return m_statusPollCount.load(); }
    void setStatusPollCount(int count) { m_statusPollCount.store(count); }
    bool statusUpdateEnabled() const { return m_statusUpdateEnabled.load(); }
    void setStatusUpdateEnabled(bool enabled) { m_statusUpdateEnabled.store(enabled); }

    // Whether the camera answers its request frames: a blocking request still without a reply
    // after its resend, or a failed status read, marks it not responding; any reply frame
    // marks it responding again. Responding until the first such failure. A change is logged and
    // handed to onRespondingChanged() on the thread that made it.
    bool responding() const { return m_responding.load(); }
    void markResponding(bool responding);

    DeviceIdentity identity() const;
    void setIdentity(const DeviceIdentity& identity);
    QString devName() const { return field(&DeviceIdentity::devName); }
    QString devIp() const { return field(&DeviceIdentity::devIp); }
    QByteArray devUuid() const { return field(&DeviceIdentity::devUuid); }
    QString fwVersion() const { return field(&DeviceIdentity::fwVersion); }
    QJsonObject devInfo() const { return field(&DeviceIdentity::devInfo); }
    QString devSn() const { return field(&DeviceIdentity::devSn); }
    int socVer() const { return field(&DeviceIdentity::socVer); }

    QString latestFwVersion() const;
    void setLatestFwVersion(const QString& version);

    CameraStatus lastCameraStatus() const;

protected:
    virtual void onRespondingChanged(bool /*responding*/) {}
    int fetchAndAddStatusPollCount() { return m_statusPollCount.fetch_add(1); }
    void storeLastCameraStatus(const CameraStatus& status);

private:
    template <typename T>
    T field(T DeviceIdentity::*member) const
    {
        QMutexLocker locker(&m_mutex);
        return m_identity.*member;
    }

    const platform::UsbDeviceRef m_device;
    std::atomic<int> m_devMode;
    std::atomic<int> m_sysType{DevSysUnknown};
    std::atomic<bool> m_devInited{false};
    std::atomic<int> m_statusPollCount{0};
    std::atomic<bool> m_statusUpdateEnabled{false};
    std::atomic<bool> m_responding{true};

    mutable QMutex m_mutex;
    DeviceIdentity m_identity;
    QString m_latestFwVersion;
    CameraStatus m_lastCameraStatus;
};

}  // namespace vexa::pc
