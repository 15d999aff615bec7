#include "platform/Platform.h"

#include <QMutex>
#include <QMutexLocker>

namespace vexa::pc::platform {

namespace {

QMutex& backendMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<Backend>& currentBackend()
{
    static std::shared_ptr<Backend> current;
    return current;
}

}  // namespace

Backend& backend()
{
    QMutexLocker locker(&backendMutex());
    if (!currentBackend())
        currentBackend() = createLinuxBackend();
    return *currentBackend();
}

void installBackend(std::shared_ptr<Backend> newBackend)
{
    QMutexLocker locker(&backendMutex());
    currentBackend() = std::move(newBackend);
}

void registerUsbDeviceRefMetaType()
{
    qRegisterMetaType<UsbDeviceRef>("UsbDeviceRef");
    qRegisterMetaType<UsbDeviceRef>("vexa::pc::platform::UsbDeviceRef");
}

}  // namespace vexa::pc::platform
