#include "vistrel/mainwindow/GimbalMovement.h"

#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"

#include <QtDebug>

GimbalMovement::DevicePtr GimbalMovement::lookUp(const QString& sn)
{
    return sn.isEmpty() ? DevicePtr() : vexa::pc::UvcDevices::get().getDevBySn(sn);
}

GimbalMovement::Step GimbalMovement::report(const QString& currentSn, double y, double z,
                                            bool firstPress)
{
    if (firstPress && m_sn != currentSn) {
        end();
        m_sn = currentSn;
        if (const DevicePtr device = lookUp(m_sn))
            device->aiSetEnabled(false);
    }
    if (!running())
        return Ignored;
    const DevicePtr device = lookUp(m_sn);
    if (!device) {
        qInfo().noquote() << "Steered camera" << m_sn << "left: movement over";
        m_sn.clear();
        return Ignored;
    }
    if (y == 0.0 && z == 0.0)
        return stop(device);
    device->aiGimbalSpeedCtrl(y, z);
    return Steered;
}

bool GimbalMovement::end()
{
    if (!running())
        return false;
    if (const DevicePtr device = lookUp(m_sn))
        stop(device);
    m_sn.clear();
    return true;
}

GimbalMovement::Step GimbalMovement::stop(const DevicePtr& device)
{
    device->aiGimbalSpeedCtrl(0.0, 0.0);
    device->aiSetEnabled(true);
    m_sn.clear();
    return Stopped;
}
