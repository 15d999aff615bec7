#pragma once

#include "platform/HidDevices.h"

#include <QMutex>
#include <QMutexLocker>

namespace vexa::pc::sim {

// HID devices on the simulated bus: none unless a test plugs some in (remote controllers,
// named as the platform lists them: (productId << 16) | vendorId).
class SimHidDevices final : public platform::HidDevices
{
public:
    QList<uint32_t> list() override
    {
        const QMutexLocker lock(&m_mutex);
        return m_devices;
    }

    void setDevices(const QList<uint32_t>& devices)
    {
        const QMutexLocker lock(&m_mutex);
        m_devices = devices;
    }

private:
    QMutex m_mutex;
    QList<uint32_t> m_devices;
};

}  // namespace vexa::pc::sim
