#pragma once

#include "platform/Capture.h"

namespace vexa::pc::sim {

// Video capture of simulated cameras. Their video stream is not modelled yet: no camera offers
// a format and every stream counts as occupied.
class SimCapture final : public platform::Capture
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

}  // namespace vexa::pc::sim
