#include "sim/usbip/SimUsbDevice.h"

#include "platform/VideoControl.h"
#include "sim/bus/SimVideoControl.h"
#include "sim/camera/SimCamera.h"

#include <cerrno>

namespace vexa::pc::sim {

namespace {

using Result = SimUsbDevice::ControlResult;

// USB 2.0, 9.3 and 9.4.
constexpr uint8_t kDirIn = 0x80;
constexpr uint8_t kTypeMask = 0x60;
constexpr uint8_t kTypeStandard = 0x00;
constexpr uint8_t kTypeClass = 0x20;
constexpr uint8_t kRecipientMask = 0x1F;
constexpr uint8_t kRecipientDevice = 0;
constexpr uint8_t kRecipientInterface = 1;
constexpr uint8_t kRecipientEndpoint = 2;
enum : uint8_t {
    GetStatus = 0,
    ClearFeature = 1,
    SetFeature = 3,
    SetAddress = 5,
    GetDescriptor = 6,
    GetConfiguration = 8,
    SetConfiguration = 9,
    GetInterface = 10,
    SetInterface = 11,
};
constexpr uint16_t kEndpointHalt = 0;

Result stall()
{
    Result r;
    r.status = -EPIPE;
    return r;
}

Result in(const QByteArray& bytes, int length)
{
    Result r;
    r.data = bytes.left(length);
    return r;
}

Result done()
{
    return Result{};
}

uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

SimUsbDevice::SimUsbDevice(std::shared_ptr<SimVideoControl> control, double framesPerSecond)
    : m_control(std::move(control))
    , m_descriptors(SimUsbDescriptors::of(*m_control->camera()))
    , m_streaming(m_descriptors, framesPerSecond)
{
    rememberControlValues();
}

SimUsbDevice::~SimUsbDevice() = default;

SimCamera& SimUsbDevice::camera() const
{
    return *m_control->camera();
}

SimUsbDevice::ControlResult SimUsbDevice::control(const uint8_t* setup, const QByteArray& outData)
{
    switch (setup[0] & kTypeMask) {
    case kTypeStandard:
        return standardRequest(setup, outData);
    case kTypeClass:
        return classRequest(setup, outData);
    default:
        return stall();  // no vendor requests
    }
}

SimUsbDevice::ControlResult SimUsbDevice::standardRequest(const uint8_t* setup,
                                                          const QByteArray& outData)
{
    const uint8_t recipient = setup[0] & kRecipientMask;
    const uint16_t value = le16(setup + 2);
    const uint16_t index = le16(setup + 4);
    const int length = le16(setup + 6);
    Q_UNUSED(outData);
    switch (setup[1]) {
    case GetDescriptor:
        return getDescriptor(static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF),
                             length);
    case SetAddress:
        return done();
    case GetConfiguration:
        return in(QByteArray(1, static_cast<char>(m_configuration)), length);
    case SetConfiguration:
        if (value > 1)
            return stall();
        m_configuration = static_cast<uint8_t>(value);
        m_streaming.setAlternate(0);
        return done();
    case GetInterface:
        if (index == SimUsbDescriptors::kVideoStreamingInterface)
            return in(QByteArray(1, static_cast<char>(m_streaming.alternate())), length);
        return index == SimUsbDescriptors::kVideoControlInterface ? in(QByteArray(1, '\0'), length)
                                                                  : stall();
    case SetInterface:
        return setInterface(static_cast<uint8_t>(index), static_cast<uint8_t>(value));
    case GetStatus: {
        QByteArray status(2, '\0');
        if (recipient == kRecipientEndpoint)
            status[0] = endpointHalted(static_cast<uint8_t>(index)) ? 1 : 0;
        return in(status, length);
    }
    case ClearFeature:
    case SetFeature:
        return feature(setup, setup[1] == SetFeature);
    default:
        return stall();
    }
}

SimUsbDevice::ControlResult SimUsbDevice::getDescriptor(uint8_t type, uint8_t index,
                                                        int length) const
{
    switch (type) {
    case 1:
        return in(m_descriptors.device, length);
    case 2:
        return index == 0 ? in(m_descriptors.configuration, length) : stall();
    case 3: {
        const QByteArray string = SimUsbDescriptors::string(camera(), index);
        return string.isEmpty() ? stall() : in(string, length);
    }
    default:
        return stall();  // a high-speed-only device: no qualifier, no other-speed configuration
    }
}

SimUsbDevice::ControlResult SimUsbDevice::setInterface(uint8_t interface, uint8_t alternate)
{
    if (interface == SimUsbDescriptors::kVideoControlInterface)
        return alternate == 0 ? done() : stall();
    if (interface != SimUsbDescriptors::kVideoStreamingInterface
        || alternate >= m_descriptors.alternateSettings())
        return stall();
    m_streaming.setAlternate(alternate);
    return done();
}

SimUsbDevice::ControlResult SimUsbDevice::feature(const uint8_t* setup, bool set)
{
    const uint8_t recipient = setup[0] & kRecipientMask;
    const uint16_t selector = le16(setup + 2);
    const auto endpoint = static_cast<uint8_t>(le16(setup + 4));
    if (recipient == kRecipientDevice)
        return done();  // remote wake-up and test modes change nothing here
    if (recipient != kRecipientEndpoint || selector != kEndpointHalt)
        return stall();
    if (endpoint != SimUsbDescriptors::kVideoEndpoint
        && endpoint != SimUsbDescriptors::kStatusEndpoint && (endpoint & 0x7F) != 0)
        return stall();
    m_halted[endpoint] = set;
    if (!set && endpoint == SimUsbDescriptors::kVideoEndpoint)
        m_streaming.clearHalt();
    return done();
}

SimUsbDevice::ControlResult SimUsbDevice::classRequest(const uint8_t* setup,
                                                       const QByteArray& outData)
{
    if ((setup[0] & kRecipientMask) != kRecipientInterface)
        return stall();
    const bool isIn = (setup[0] & kDirIn) != 0;
    const int length = le16(setup + 6);
    const auto interface = static_cast<uint8_t>(setup[4]);
    const auto unit = static_cast<uint8_t>(setup[5]);
    const auto selector = static_cast<uint8_t>(setup[3]);
    if (length <= 0 || (!isIn && outData.size() < length))
        return stall();
    QByteArray buffer = isIn ? QByteArray(length, '\0') : outData.left(length);
    auto* data = reinterpret_cast<uint8_t*>(buffer.data());
    Result r;
    if (interface == SimUsbDescriptors::kVideoStreamingInterface) {
        const int moved = m_streaming.request(setup[1], selector, data, length);
        if (moved < 0)
            return stall();
        r.outLength = isIn ? 0 : moved;
        if (isIn)
            r.data = buffer.left(moved);
        return r;
    }
    if (interface != SimUsbDescriptors::kVideoControlInterface)
        return stall();
    const SimVideoControl::Transfer transfer = m_control->transfer(
        static_cast<platform::UvcRequest>(setup[1]), unit, selector, data, length);
    r.delayMs = transfer.delayMs;
    r.lost = transfer.lost;
    if (transfer.result < 0) {
        r.status = -EPIPE;
        return r;
    }
    if (isIn)
        r.data = buffer.left(transfer.result);
    else
        r.outLength = transfer.result;
    if (!isIn)
        rememberControlValues();  // the host's own change is no news to the host
    return r;
}

QByteArray SimUsbDevice::nextFrame()
{
    return camera().videoFrameInBoot(m_control->boot(), m_streaming.committedCaptureFormat());
}

void SimUsbDevice::rememberControlValues()
{
    for (const SimCameraState::ControlId& id : camera().autoUpdateControls())
        m_reported[{static_cast<int>(id.unit), id.selector}] = camera().peekControl(id.unit,
                                                                                    id.selector);
}

std::optional<QByteArray> SimUsbDevice::takeStatusEvent()
{
    const SimUnitIds units = camera().unitIds();
    for (const SimCameraState::ControlId& id : camera().autoUpdateControls()) {
        const QByteArray now = camera().peekControl(id.unit, id.selector);
        QByteArray& reported = m_reported[{static_cast<int>(id.unit), id.selector}];
        if (now.isEmpty() || now == reported)
            continue;
        reported = now;
        // bStatusType 1 (video control), bOriginator, bEvent 0 (control change), bSelector,
        // bAttribute 0 (value), bValue.
        QByteArray packet;
        packet.append(char(1));
        packet.append(static_cast<char>(
            id.unit == SimUnitKind::CameraTerminal ? units.cameraTerminal : units.processingUnit));
        packet.append(char(0)).append(static_cast<char>(id.selector)).append(char(0));
        packet.append(now);
        if (packet.size() <= SimUsbDescriptors::kStatusPacketSize)
            return packet;
    }
    return std::nullopt;
}

bool SimUsbDevice::isGone() const
{
    SimCamera& cam = camera();
    if (!cam.isAttached() || cam.bootCount() != m_control->boot())
        return true;
    const SimUsbDescriptors now = SimUsbDescriptors::of(cam);
    return now.configuration != m_descriptors.configuration;
}

}  // namespace vexa::pc::sim
