#pragma once

#include "platform/VideoControl.h"

#include <memory>

namespace vexa::pc::sim {

class SimCamera;
class SimTrace;

// The video-control interface of one simulated camera, opened through SimBus. Holds the camera
// it was opened on: after that camera is detached or restarts every request fails, also when it
// or another camera is back at the same location later. Every request is traced.
class SimVideoControl final : public platform::VideoControl
{
public:
    SimVideoControl(std::shared_ptr<SimCamera> camera, std::shared_ptr<SimTrace> trace);

    uint8_t interfaceNumber() const override;
    QByteArray classDescriptors() const override;
    // A late answer (fault `slow`) keeps the caller waiting that long; one that never comes
    // (fault `lose`) fails at once, as the host's time-out would end it.
    int request(platform::UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                int length) override;

    // The same request and trace, with the answer's timing left to the caller: what a USB host
    // controller needs, which completes the transfer late or never.
    struct Transfer
    {
        int result = -1;
        int delayMs = 0;
        bool lost = false;
    };
    Transfer transfer(platform::UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                      int length);

    const std::shared_ptr<SimCamera>& camera() const { return m_camera; }
    uint64_t boot() const { return m_boot; }

private:
    const std::shared_ptr<SimCamera> m_camera;
    const std::shared_ptr<SimTrace> m_trace;
    const uint64_t m_boot;
};

}  // namespace vexa::pc::sim
