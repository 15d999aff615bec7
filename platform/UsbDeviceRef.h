#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

namespace vexa::pc::platform {

// A USB device as the bus reports it. Plain value: copying it never touches the device.
// It names the device for the camera list and the camera object; opening goes through
// UsbBus::openVideoControl with the same value.
struct UsbDeviceRef
{
    static constexpr uint32_t kUnknownLocation = 0xFFFFFFFFu;
    static constexpr int kNoId = -1;

    uint32_t locationId = kUnknownLocation;  // bus topology id, stable across re-enumeration
    int vendorId = kNoId;                    // -1 when the entry has none (passes any id filter)
    int productId = kNoId;
    QString name;        // registry or sysfs name, for logs
    QString backendKey;  // what the backend needs to find the device again

    bool isValid() const { return !backendKey.isEmpty(); }
    bool operator==(const UsbDeviceRef& other) const
    {
        return backendKey == other.backendKey && locationId == other.locationId;
    }
    bool operator!=(const UsbDeviceRef& other) const { return !(*this == other); }
};

// Registers UsbDeviceRef with the meta-type system so it can travel in queued signals.
void registerUsbDeviceRefMetaType();

}  // namespace vexa::pc::platform

Q_DECLARE_METATYPE(vexa::pc::platform::UsbDeviceRef)
