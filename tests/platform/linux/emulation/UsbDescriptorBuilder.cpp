#include "tests/platform/linux/emulation/UsbDescriptorBuilder.h"

namespace vexa::pc::test {

namespace {

constexpr char kCsInterface = 0x24;

void le16(QByteArray& out, uint16_t value)
{
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

QByteArray withLength(QByteArray body)
{
    body.prepend(char(body.size() + 1));
    return body;
}

QByteArray videoFrame(uint8_t subtype, uint8_t index, uint16_t width, uint16_t height)
{
    QByteArray d;
    d.append(kCsInterface).append(char(subtype)).append(char(index)).append(char(0));
    le16(d, width);
    le16(d, height);
    d.append(QByteArray::fromHex("00c0a80500c0a805"));          // dwMin/MaxBitRate
    d.append(QByteArray::fromHex("00201c00"));                  // dwMaxVideoFrameBufferSize
    d.append(QByteArray::fromHex("15160500"));                  // dwDefaultFrameInterval 333333
    d.append(char(1)).append(QByteArray::fromHex("15160500"));  // one discrete interval
    return withLength(d);
}

}  // namespace

QByteArray UsbDescriptorBuilder::device(uint16_t vendorId, uint16_t productId,
                                        uint8_t configurations)
{
    QByteArray d;
    d.append(char(0x01));
    le16(d, 0x0200);                                             // bcdUSB
    d.append(char(0xEF)).append(char(0x02)).append(char(0x01));  // composite, IAD
    d.append(char(64));
    le16(d, vendorId);
    le16(d, productId);
    le16(d, 0x0100);
    d.append(char(1)).append(char(2)).append(char(3)).append(char(configurations));
    return withLength(d);
}

QByteArray UsbDescriptorBuilder::configuration(uint8_t value, uint8_t interfaces,
                                               const QByteArray& body, int lie)
{
    QByteArray d;
    d.append(char(0x02));
    le16(d, uint16_t(9 + body.size() + lie));
    d.append(char(interfaces))
        .append(char(value))
        .append(char(0))
        .append(char(0x80))
        .append(char(250));
    return withLength(d) + body;
}

QByteArray UsbDescriptorBuilder::interfaceAssociation(uint8_t first, uint8_t count, uint8_t klass,
                                                      uint8_t subclass)
{
    QByteArray d;
    d.append(char(0x0B))
        .append(char(first))
        .append(char(count))
        .append(char(klass))
        .append(char(subclass));
    d.append(char(0)).append(char(0));
    return withLength(d);
}

QByteArray UsbDescriptorBuilder::interface(uint8_t number, uint8_t alternate, uint8_t endpoints,
                                           uint8_t klass, uint8_t subclass)
{
    QByteArray d;
    d.append(char(0x04)).append(char(number)).append(char(alternate)).append(char(endpoints));
    d.append(char(klass)).append(char(subclass)).append(char(0)).append(char(0));
    return withLength(d);
}

QByteArray UsbDescriptorBuilder::endpoint(uint8_t address, uint8_t attributes, uint16_t maxPacket,
                                          uint8_t interval)
{
    QByteArray d;
    d.append(char(0x05)).append(char(address)).append(char(attributes));
    le16(d, maxPacket);
    d.append(char(interval));
    return withLength(d);
}

QByteArray UsbDescriptorBuilder::videoControlEndpoint()
{
    QByteArray d;
    d.append(char(0x25)).append(char(0x03));  // CS_ENDPOINT, EP_INTERRUPT
    le16(d, 16);
    return withLength(d);
}

QByteArray UsbDescriptorBuilder::videoStreamingClass()
{
    QByteArray formats;
    QByteArray mjpeg;
    mjpeg.append(kCsInterface)
        .append(char(0x06))
        .append(char(1))
        .append(char(2));  // VS_FORMAT_MJPEG
    mjpeg.append(char(1)).append(char(1)).append(
        QByteArray(4, '\0'));  // flags, default frame, aspect, interlace, protect
    formats += withLength(mjpeg);
    formats += videoFrame(0x07, 1, 1280, 720);
    formats += videoFrame(0x07, 2, 640, 360);
    QByteArray yuy2;
    yuy2.append(kCsInterface)
        .append(char(0x04))
        .append(char(2))
        .append(char(1));                                                  // VS_FORMAT_UNCOMPRESSED
    yuy2.append(QByteArray::fromHex("5955593200001000800000aa00389b71"));  // YUY2 GUID
    yuy2.append(char(16)).append(char(1)).append(QByteArray(4, '\0'));
    formats += withLength(yuy2);
    formats += videoFrame(0x05, 1, 640, 360);

    QByteArray header;
    header.append(kCsInterface).append(char(0x01)).append(char(2));  // VS_INPUT_HEADER, two formats
    le16(header, uint16_t(15 + formats.size()));
    header.append(char(0x81))
        .append(char(0))
        .append(char(7))
        .append(char(0))
        .append(char(0))
        .append(char(0));
    header.append(char(1)).append(char(0)).append(char(0));  // bControlSize 1, two bmaControls
    return withLength(header) + formats;
}

QByteArray UsbDescriptorBuilder::camera(uint16_t vendorId, uint16_t productId,
                                        const QByteArray& controlClass)
{
    const QByteArray body = interfaceAssociation(0, 2, 0x0E, 0x03) + interface(0, 0, 1, 0x0E, 0x01)
                            + controlClass + endpoint(0x83, 0x03, 16, 6) + videoControlEndpoint()
                            + interface(1, 0, 0, 0x0E, 0x02) + videoStreamingClass()
                            + interface(1, 1, 1, 0x0E, 0x02) + endpoint(0x81, 0x05, 0x1400, 1);
    return device(vendorId, productId) + configuration(1, 2, body);
}

}  // namespace vexa::pc::test
