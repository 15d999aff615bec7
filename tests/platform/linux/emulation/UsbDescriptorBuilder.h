#pragma once

// Builds raw USB descriptors as a device reports them (USB 2.0, chapter 9; UVC 1.5, chapter 3),
// for the emulated sysfs `descriptors` file and for the parser's test layouts.

#include <QByteArray>

#include <cstdint>

namespace vexa::pc::test {

struct UsbDescriptorBuilder
{
    static QByteArray device(uint16_t vendorId, uint16_t productId, uint8_t configurations = 1);
    // A configuration descriptor whose wTotalLength covers itself and `body`; `lie` is added to
    // that total (a device may overstate it).
    static QByteArray configuration(uint8_t value, uint8_t interfaces, const QByteArray& body,
                                    int lie = 0);
    static QByteArray interfaceAssociation(uint8_t first, uint8_t count, uint8_t klass,
                                           uint8_t subclass);
    static QByteArray interface(uint8_t number, uint8_t alternate, uint8_t endpoints, uint8_t klass,
                                uint8_t subclass);
    static QByteArray endpoint(uint8_t address, uint8_t attributes, uint16_t maxPacket,
                               uint8_t interval);
    // A class-specific interrupt endpoint descriptor of a video-control interface.
    static QByteArray videoControlEndpoint();
    // The class-specific descriptors of a video-streaming interface offering motion JPEG and
    // uncompressed YUY2 (input header, formats and frames).
    static QByteArray videoStreamingClass();

    // The whole file of a camera: device descriptor, then one configuration with an interface
    // association, the video-control interface (number 0) carrying `controlClass`, and the
    // video-streaming interface (number 1) with an idle and a streaming alternate setting.
    static QByteArray camera(uint16_t vendorId, uint16_t productId, const QByteArray& controlClass);
};

}  // namespace vexa::pc::test
