#include "uvc/device/UsbIdFilter.h"

#include <algorithm>

namespace vexa::pc {

namespace {

template <size_t N>
bool passes(const std::array<uint16_t, N>& accepted, int id)
{
    if (id == platform::UsbDeviceRef::kNoId)
        return true;
    return std::find(accepted.begin(), accepted.end(), id) != accepted.end();
}

}  // namespace

bool UsbIdFilter::accepts(int vendorId, int productId)
{
    return passes(kVendorIds, vendorId) && passes(kProductIds, productId);
}

}  // namespace vexa::pc
