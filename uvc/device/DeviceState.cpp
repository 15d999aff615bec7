#include "uvc/device/DeviceState.h"

#include <QDebug>
#include <QMessageLogger>
#include <QMutexLocker>

namespace vexa::pc {

DeviceState::DeviceState(const platform::UsbDeviceRef& device, DevMode mode)
    : m_device(device)
    , m_devMode(mode)
{
}

bool DeviceState::checkGuards(int guards, const char* function) const
{
    const QMessageLogger log(nullptr, 0, function);
    if ((guards & GuardInited) && !devInited()) {
        log.warning() << "Device has not been inited";
        return false;
    }
    if ((guards & GuardNotNet) && devMode() == DevModeNet) {
        log.critical() << "Net mode not supported";
        return false;
    }
    if ((guards & GuardMainSys) && sysType() != DevMainSys) {
        log.warning() << "Only supported in main sys";
        return false;
    }
    return true;
}

void DeviceState::markResponding(bool responding)
{
    if (m_responding.exchange(responding) == responding)
        return;
    if (responding)
        qInfo().noquote() << "Device" << devSn() << "answers again";
    else
        qWarning().noquote() << "Device" << devSn() << "is not responding";
    onRespondingChanged(responding);
}

DeviceIdentity DeviceState::identity() const
{
    QMutexLocker locker(&m_mutex);
    return m_identity;
}

void DeviceState::setIdentity(const DeviceIdentity& identity)
{
    QMutexLocker locker(&m_mutex);
    m_identity = identity;
}

QString DeviceState::latestFwVersion() const
{
    QMutexLocker locker(&m_mutex);
    return m_latestFwVersion;
}

void DeviceState::setLatestFwVersion(const QString& version)
{
    QMutexLocker locker(&m_mutex);
    m_latestFwVersion = version;
}

CameraStatus DeviceState::lastCameraStatus() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastCameraStatus;
}

void DeviceState::storeLastCameraStatus(const CameraStatus& status)
{
    QMutexLocker locker(&m_mutex);
    m_lastCameraStatus = status;
}

}  // namespace vexa::pc
