#include "fuzz/support/FuzzBackend.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace vexa::pc::fuzz {

using platform::UvcRequest;

class FuzzBackend::Control : public platform::VideoControl
{
public:
    uint8_t interfaceNumber() const override { return 0; }
    QByteArray classDescriptors() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_descriptors;
    }
    int request(UvcRequest request, uint8_t, uint8_t, uint8_t* data, int length) override
    {
        QMutexLocker locker(&m_mutex);
        if (request == UvcRequest::SetCur) {
            m_lastSet = QByteArray(reinterpret_cast<const char*>(data), length);
            return length;
        }
        std::memset(data, 0, size_t(length));
        std::memcpy(data, m_answer.constData(), size_t(std::min<int>(length, m_answer.size())));
        return length;
    }

    mutable QMutex m_mutex;
    QByteArray m_answer;
    QByteArray m_lastSet;
    QByteArray m_descriptors;
};

class FuzzBackend::Bus : public platform::UsbBus
{
public:
    explicit Bus(std::shared_ptr<Control> control)
        : m_control(std::move(control))
    {
    }
    QList<platform::UsbDeviceRef> list() override { return {platform::UsbDeviceRef{}}; }
    std::shared_ptr<platform::VideoControl> openVideoControl(const platform::UsbDeviceRef&) override
    {
        return m_control;
    }
    bool startMonitor(MonitorCallback) override { return false; }
    void stopMonitor() override {}

private:
    std::shared_ptr<Control> m_control;
};

class FuzzBackend::NoCapture : public platform::Capture
{
public:
    uint32_t formats(const QString&) override { return 0; }
    bool isOccupied(const QString&) override { return true; }
    bool init(const QString&, int, platform::FrameSink*) override { return false; }
    void start() override {}
    void stop() override {}
    void destroy() override {}
    void detachSink(platform::FrameSink*) override {}
};

class FuzzBackend::NoHid : public platform::HidDevices
{
public:
    QList<uint32_t> list() override { return {}; }
};

FuzzBackend::FuzzBackend()
    : m_control(std::make_shared<Control>())
    , m_bus(std::make_unique<Bus>(m_control))
    , m_capture(std::make_unique<NoCapture>())
    , m_hid(std::make_unique<NoHid>())
{
}

FuzzBackend& FuzzBackend::install()
{
    static const std::shared_ptr<FuzzBackend> backend = [] {
        std::shared_ptr<FuzzBackend> made(new FuzzBackend);
        platform::installBackend(made);
        return made;
    }();
    return *backend;
}

void FuzzBackend::setAnswer(const QByteArray& bytes)
{
    QMutexLocker locker(&m_control->m_mutex);
    m_control->m_answer = bytes;
}

void FuzzBackend::setDescriptors(const QByteArray& bytes)
{
    QMutexLocker locker(&m_control->m_mutex);
    m_control->m_descriptors = bytes;
}

QByteArray FuzzBackend::lastSet() const
{
    QMutexLocker locker(&m_control->m_mutex);
    return m_control->m_lastSet;
}

platform::UsbBus& FuzzBackend::usbBus()
{
    return *m_bus;
}

platform::Capture& FuzzBackend::capture()
{
    return *m_capture;
}

platform::HidDevices& FuzzBackend::hidDevices()
{
    return *m_hid;
}

}  // namespace vexa::pc::fuzz
