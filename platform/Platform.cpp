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

const char* uvcRequestName(UvcRequest request)
{
    switch (request) {
    case UvcRequest::SetCur:
        return "SET_CUR";
    case UvcRequest::GetCur:
        return "GET_CUR";
    case UvcRequest::GetMin:
        return "GET_MIN";
    case UvcRequest::GetMax:
        return "GET_MAX";
    case UvcRequest::GetRes:
        return "GET_RES";
    case UvcRequest::GetLen:
        return "GET_LEN";
    case UvcRequest::GetInfo:
        return "GET_INFO";
    case UvcRequest::GetDef:
        return "GET_DEF";
    }
    return "?";
}

void registerUsbDeviceRefMetaType()
{
    qRegisterMetaType<UsbDeviceRef>("UsbDeviceRef");
    qRegisterMetaType<UsbDeviceRef>("vexa::pc::platform::UsbDeviceRef");
}

}  // namespace vexa::pc::platform
