#pragma once

#include "platform/UsbDeviceRef.h"
#include "platform/VideoControl.h"

#include <QList>

#include <functional>
#include <memory>

namespace vexa::pc::platform {

// The USB bus as the camera list sees it: enumeration, opening and hot-plug.
class UsbBus
{
public:
    // Called from the monitor's own thread; `arrived` is false for a departure.
    using MonitorCallback = std::function<void(const UsbDeviceRef& device, bool arrived)>;

    virtual ~UsbBus() = default;

    // Attached devices that may be cameras (video-class devices).
    virtual QList<UsbDeviceRef> list() = 0;

    // Opens the video-control interface of `device`; null when the device is gone or has none.
    // An interface already opened by another program still opens (control requests are shared).
    virtual std::shared_ptr<VideoControl> openVideoControl(const UsbDeviceRef& device) = 0;

    // Reports every device present now, then every arrival and departure, from a thread of
    // the monitor's own. Returns false when monitoring cannot start.
    virtual bool startMonitor(MonitorCallback callback) = 0;

    // Stops monitoring and joins the monitor thread; no callback runs after it returns.
    virtual void stopMonitor() = 0;
};

}  // namespace vexa::pc::platform
