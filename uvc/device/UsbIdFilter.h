#pragma once

#include "platform/UsbDeviceRef.h"

#include <array>
#include <cstdint>

namespace vexa::pc {

// The USB ids of the maker's cameras: the single place where the accepted ids live.
class UsbIdFilter
{
public:
    static constexpr std::array<uint16_t, 1> kVendorIds = {0x3575};
    static constexpr std::array<uint16_t, 5> kProductIds = {
        0x0101,  // Vuro
        0x0102,  // Vuro4K
        0x0201,  // Sela
        0x0202,  // Sela4K
        0x0F00,  // other products of the maker
    };

    // True when both ids are in their sets; an id the bus does not know passes its half.
    static bool accepts(int vendorId, int productId);
    static bool accepts(const platform::UsbDeviceRef& device)
    {
        return accepts(device.vendorId, device.productId);
    }
};

}  // namespace vexa::pc
