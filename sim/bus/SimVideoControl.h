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
    int request(platform::UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                int length) override;

private:
    const std::shared_ptr<SimCamera> m_camera;
    const std::shared_ptr<SimTrace> m_trace;
    const uint64_t m_boot;
};

}  // namespace vexa::pc::sim
