#include "vistrel/mainwindow/CurrentCamera.h"

#include "comm/MonotonicClock.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"

namespace {

constexpr int kStatusQuietMs = 100;

}  // namespace

CurrentCamera::DevicePtr CurrentCamera::device() const
{
    if (sn.isEmpty())
        return {};
    return vexa::pc::UvcDevices::get().getDevBySn(sn);
}

void CurrentCamera::stampCtrlTime()
{
    lastCtrlTime = nowMs();
}

bool CurrentCamera::inQuietTime() const
{
    return nowMs() - lastCtrlTime < kStatusQuietMs;
}

qint64 CurrentCamera::nowMs()
{
    return vexa::pc::MonotonicClock::nowMs();
}

vexa::pc::StatusFields CurrentCamera::fieldsOf(const DevicePtr& device,
                                               const vexa::pc::CameraStatus& status)
{
    return vexa::pc::StatusFields::ofProduct(status, device->getProductType());
}
