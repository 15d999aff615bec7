#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vexa::pc::platform {

// The video-control interface of a USB device as its raw descriptors describe it.
struct VideoControlInterface
{
    uint8_t interfaceNumber = 0;
    QByteArray classDescriptors;  // every CS_INTERFACE descriptor of the interface, in order
};

// Reads a USB device's sysfs `descriptors` file: the device descriptor (its 18 bytes, whatever
// its bLength) followed by the descriptors of each configuration (configuration descriptor, then
// interfaces, interface associations, endpoints and class-specific descriptors). The file comes
// from a device: every length is bounds-checked, and wTotalLength, which a device may overstate, is
// not trusted; a configuration ends where the next one starts or the file ends.
class UsbDescriptorFile
{
public:
    // USB 2.0, table 9-5; the video class and its subclasses (UVC 1.5, A.1 and A.2).
    static constexpr uint8_t kDeviceType = 0x01;
    static constexpr uint8_t kConfigurationType = 0x02;
    static constexpr uint8_t kInterfaceType = 0x04;
    static constexpr uint8_t kCsInterfaceType = 0x24;
    static constexpr uint8_t kVideoClass = 0x0E;
    static constexpr uint8_t kVideoControlSubclass = 0x01;

    // The video-control interface (alternate setting 0) of the configuration whose
    // bConfigurationValue is `configuration`, with its class-specific descriptors; the one
    // numbered `interfaceNumber` when that is given, else the first. Nothing, with the reason in
    // `error`, when the file is damaged or short or has no such interface.
    static std::optional<VideoControlInterface> videoControl(const QByteArray& file,
                                                             uint8_t configuration,
                                                             std::optional<uint8_t> interfaceNumber,
                                                             QString* error);
};

}  // namespace vexa::pc::platform
