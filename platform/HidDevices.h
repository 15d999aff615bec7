#pragma once

#include <QList>

#include <cstdint>

namespace vexa::pc::platform {

// Attached HID devices, used to recognise remote controllers.
class HidDevices
{
public:
    virtual ~HidDevices() = default;

    // One entry per attached HID device: (productId << 16) | vendorId.
    virtual QList<uint32_t> list() = 0;
};

}  // namespace vexa::pc::platform
