#include "uvc/transfer/CaptureHooks.h"

#include "platform/Platform.h"

#include <QtEndian>

#include <limits>

namespace vexa::pc {

namespace {

constexpr size_t kLengthAt = 8;

// The hooks whose camera the process-wide capture was last set up for.
std::atomic<const CaptureHooks*> g_captureHolder{nullptr};

platform::Capture& capture()
{
    return platform::backend().capture();
}

}  // namespace

CaptureHooks::CaptureHooks(std::function<QString()> uniqueId,
                           std::function<void(QByteArray)> deliver)
    : m_uniqueId(std::move(uniqueId))
    , m_deliver(std::move(deliver))
{
}

CaptureHooks::~CaptureHooks()
{
    detachFromCapture();
}

uint32_t CaptureHooks::captureFormats()
{
    return capture().formats(m_uniqueId());
}

bool CaptureHooks::streamIsOccupied()
{
    return capture().isOccupied(m_uniqueId());
}

bool CaptureHooks::holdsCapture() const
{
    return g_captureHolder.load() == this;
}

bool CaptureHooks::initAvCapture(ImageFormat format)
{
    // The platform releases any earlier capture first, whoever set it up.
    g_captureHolder.store(nullptr);
    const bool ready = capture().init(m_uniqueId(), format, this);
    if (ready)
        g_captureHolder.store(this);
    m_avCaptureReady.store(ready);
    return ready;
}

bool CaptureHooks::streamActivate(ImageFormat format)
{
    // Another camera may have taken the capture over since this one set it up; starting that
    // capture would hand this camera's caller another camera's stream.
    if ((!avCaptureReady() || !holdsCapture()) && !initAvCapture(format))
        return false;
    capture().start();
    return true;
}

void CaptureHooks::streamDeactivate()
{
    if (holdsCapture())
        capture().stop();
}

void CaptureHooks::deinitAvCapture()
{
    detachFromCapture();
}

void CaptureHooks::detachFromCapture()
{
    capture().detachSink(this);
    const CaptureHooks* self = this;
    g_captureHolder.compare_exchange_strong(self, nullptr);
    m_avCaptureReady.store(false);
}

void CaptureHooks::onStreamVideoData(const uint8_t* data, uint32_t length)
{
    m_deliver(QByteArray(reinterpret_cast<const char*>(data), int(length)));
}

void CaptureHooks::onCapturedFrame(const uint8_t* data, size_t length)
{
    if (data == nullptr || length < size_t(kPacketHeaderSize))
        return;
    // 64 bits: a length field near 2^32 must not wrap round to a small packet.
    const uint64_t packet = uint64_t(qFromLittleEndian<uint32_t>(data + kLengthAt))
                            + uint64_t(kPacketHeaderSize);
    if (packet > length || packet > uint64_t(std::numeric_limits<int>::max()))
        return;
    onStreamVideoData(data, uint32_t(packet));
}

}  // namespace vexa::pc
