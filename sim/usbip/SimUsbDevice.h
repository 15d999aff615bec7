#pragma once

#include "sim/usbip/SimUsbDescriptors.h"
#include "sim/usbip/SimUvcStreaming.h"

#include <QByteArray>
#include <QMap>

#include <memory>
#include <optional>

namespace vexa::pc::sim {

class SimCamera;
class SimVideoControl;

// A simulated camera as one USB host sees it while it holds the camera: the standard requests
// of the default pipe (USB 2.0, 9.4), the class requests of both video interfaces, the video
// endpoint and the status endpoint. Control requests of the video-control interface go to the
// camera through the sim backend's own video-control interface, so they are answered from the
// same state and traced the same way. Not thread-safe: the session serialises access.
class SimUsbDevice
{
public:
    SimUsbDevice(std::shared_ptr<SimVideoControl> control, double framesPerSecond);
    ~SimUsbDevice();

    // How a control transfer ends: `status` 0 or a negative errno (-EPIPE for a stall), the
    // bytes of an IN transfer or the count of an OUT transfer, and when.
    struct ControlResult
    {
        int status = 0;
        QByteArray data;
        int outLength = 0;
        int delayMs = 0;
        bool lost = false;
    };
    ControlResult control(const uint8_t* setup, const QByteArray& outData);

    SimUvcStreaming& streaming() { return m_streaming; }
    // The camera's next frame in the committed format; empty once the camera has restarted.
    QByteArray nextFrame();
    // A status packet (UVC 1.5, 2.4.2.2) for a control whose value the camera changed by
    // itself since it was last reported, among those announced with the auto-update bit.
    std::optional<QByteArray> takeStatusEvent();
    // True once the camera left the bus, restarted or changed the descriptors it would
    // enumerate with: to the host it is unplugged.
    bool isGone() const;
    bool endpointHalted(uint8_t endpoint) const { return m_halted.value(endpoint, false); }
    const SimUsbDescriptors& descriptors() const { return m_descriptors; }
    SimCamera& camera() const;

private:
    ControlResult standardRequest(const uint8_t* setup, const QByteArray& outData);
    ControlResult classRequest(const uint8_t* setup, const QByteArray& outData);
    ControlResult getDescriptor(uint8_t type, uint8_t index, int length) const;
    ControlResult setInterface(uint8_t interface, uint8_t alternate);
    ControlResult feature(const uint8_t* setup, bool set);
    void rememberControlValues();

    std::shared_ptr<SimVideoControl> m_control;
    SimUsbDescriptors m_descriptors;
    SimUvcStreaming m_streaming;
    uint8_t m_configuration = 0;
    QMap<uint8_t, bool> m_halted;
    QMap<QPair<int, int>, QByteArray> m_reported;  // (unit kind, selector) -> value last reported
};

}  // namespace vexa::pc::sim
