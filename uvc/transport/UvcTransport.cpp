#include "uvc/transport/UvcTransport.h"

#include "platform/Platform.h"

#include <QDebug>
#include <QMutexLocker>

namespace vexa::pc {

namespace {

// wLength of a control request is 16 bits.
constexpr int kMaxRequestLength = 0xFFFF;

bool isGetRequest(int request)
{
    using platform::UvcRequest;
    switch (static_cast<UvcRequest>(request)) {
    case UvcRequest::GetCur:
    case UvcRequest::GetMin:
    case UvcRequest::GetMax:
    case UvcRequest::GetRes:
    case UvcRequest::GetLen:
    case UvcRequest::GetInfo:
    case UvcRequest::GetDef:
        return true;
    case UvcRequest::SetCur:
        break;
    }
    return false;
}

}  // namespace

bool UvcTransport::open(const platform::UsbDeviceRef& device)
{
    std::shared_ptr<platform::VideoControl> control =
        platform::backend().usbBus().openVideoControl(device);
    if (!control)
        return false;
    const VideoControlLayout layout = VideoControlDescriptors::parse(control->classDescriptors());
    const uint8_t interfaceNumber = control->interfaceNumber();

    QMutexLocker locker(&m_mutex);
    m_control = std::move(control);
    m_layout = layout;
    m_interfaceNumber = interfaceNumber;
    return true;
}

void UvcTransport::close()
{
    std::shared_ptr<platform::VideoControl> released;
    {
        QMutexLocker locker(&m_mutex);
        released.swap(m_control);
    }
    // `released` drops our reference here, outside the lock; a transfer still running on
    // another thread keeps the interface alive until it returns.
}

bool UvcTransport::isOpen() const
{
    return handle() != nullptr;
}

int UvcTransport::setDataWithLengthSelectorUnitId(const uint8_t* data, int length, int selector,
                                                  int unitId)
{
    // The layer's request takes a mutable buffer for both directions; SET only reads it.
    return transfer(platform::UvcRequest::SetCur, const_cast<uint8_t*>(data), length, selector,
                    unitId);
}

int UvcTransport::getDataByTypeLengthSelectorUnitId(uint8_t* data, int request, int length,
                                                    int selector, int unitId)
{
    if (!isGetRequest(request)) {
        qWarning() << "Not a GET request:" << Qt::hex << request;
        return -1;
    }
    return transfer(static_cast<platform::UvcRequest>(request), data, length, selector, unitId);
}

int UvcTransport::transfer(platform::UvcRequest request, uint8_t* data, int length, int selector,
                           int unitId)
{
    const std::shared_ptr<platform::VideoControl> control = handle();
    if (!control) {
        qWarning() << "uvc device not open yet!";
        return -1;
    }
    if (length < 0 || length > kMaxRequestLength || (length > 0 && !data) || selector < 0
        || selector > 0xFF || unitId < 0 || unitId > 0xFF) {
        qWarning() << "Invalid control request: length" << length << "selector" << selector
                   << "unit" << unitId;
        return -1;
    }
    const int transferred = control->request(request, static_cast<uint8_t>(unitId),
                                             static_cast<uint8_t>(selector), data, length);
    return transferred < 0 ? -1 : transferred;
}

std::shared_ptr<platform::VideoControl> UvcTransport::handle() const
{
    QMutexLocker locker(&m_mutex);
    return m_control;
}

bool UvcTransport::reaches(int unitId, int selector) const
{
    const std::shared_ptr<platform::VideoControl> control = handle();
    if (!control || unitId < 0 || unitId > 0xFF || selector < 0 || selector > 0xFF)
        return true;
    return control->reaches(static_cast<uint8_t>(unitId), static_cast<uint8_t>(selector));
}

bool UvcTransport::mayAnswerFromCache() const
{
    const std::shared_ptr<platform::VideoControl> control = handle();
    return control && control->mayAnswerFromCache();
}

VideoControlLayout UvcTransport::layout() const
{
    QMutexLocker locker(&m_mutex);
    return m_layout;
}

uint8_t UvcTransport::interfaceNumber() const
{
    QMutexLocker locker(&m_mutex);
    return m_interfaceNumber;
}

uint8_t UvcTransport::ctUnitId() const
{
    QMutexLocker locker(&m_mutex);
    return m_layout.ctUnitId;
}

uint8_t UvcTransport::puUnitId() const
{
    QMutexLocker locker(&m_mutex);
    return m_layout.puUnitId;
}

uint8_t UvcTransport::xuUnitId() const
{
    QMutexLocker locker(&m_mutex);
    return m_layout.xuUnitId;
}

}  // namespace vexa::pc
