#pragma once

#include "platform/HidDevices.h"

namespace vexa::pc::sim {

// HID devices on the simulated bus: none (no remote controller is attached).
class SimHidDevices final : public platform::HidDevices
{
public:
    QList<uint32_t> list() override { return {}; }
};

}  // namespace vexa::pc::sim
