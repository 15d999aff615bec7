#include "sim/usbip/SimUsbDescriptors.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCamera.h"
#include "sim/camera/SimModel.h"

#include <QList>

#include <algorithm>
#include <iterator>

namespace vexa::pc::sim {

namespace {

constexpr char kCsInterface = 0x24;
constexpr uint8_t kVideoClass = 0x0E;
constexpr uint8_t kUvc15Protocol = 0x01;
// wMaxPacketSize of the isochronous settings: 1024 bytes, with 0, 1 or 2 more transactions a
// microframe in bits 12..11.
constexpr uint16_t kIsoPacketSizes[SimUsbDescriptors::kIsoAlternateSettings] = {0x0400, 0x0C00,
                                                                                0x1400};
constexpr uint8_t kYuy2Guid[16] = {'Y',  'U',  'Y',  '2',  0x00, 0x00, 0x10, 0x00,
                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

QByteArray withLength(QByteArray body)
{
    body.prepend(static_cast<char>(body.size() + 1));
    return body;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(static_cast<char>(value));
    return out;
}

QByteArray interfaceDescriptor(uint8_t number, uint8_t alternate, uint8_t endpoints,
                               uint8_t subclass)
{
    return withLength(
        bytes({0x04, number, alternate, endpoints, kVideoClass, subclass, kUvc15Protocol, 0}));
}

QByteArray endpoint(uint8_t address, uint8_t attributes, uint16_t maxPacket, uint8_t interval)
{
    QByteArray d = bytes({0x05, address, attributes});
    simAppendLe(d, maxPacket, 2);
    d.append(static_cast<char>(interval));
    return withLength(d);
}

// Motion JPEG (UVC 1.5 payload, 3.1.1) or uncompressed YUY2 (3.1.1): one format, one frame.
QByteArray format(const SimUsbDescriptors::Format& f, uint8_t index)
{
    const bool yuy2 = f.captureFormat == 1;
    QByteArray d = yuy2 ? bytes({kCsInterface, 0x04, index, 1})
                        : bytes({kCsInterface, 0x06, index, 1, 0x01});
    if (yuy2)
        d.append(reinterpret_cast<const char*>(kYuy2Guid), 16).append(char(16));
    d.append(bytes({1, 0, 0, 0, 0}));  // bDefaultFrameIndex, aspect ratio, interlace, copy protect
    QByteArray frame = bytes({kCsInterface, yuy2 ? 0x05 : 0x07, 1, 0});
    simAppendLe(frame, f.width, 2);
    simAppendLe(frame, f.height, 2);
    const uint32_t bitsPerFrame = uint32_t{f.width} * f.height * 16;
    simAppendLe(frame, bitsPerFrame * 15, 4);  // dwMinBitRate
    simAppendLe(frame, bitsPerFrame * 30, 4);  // dwMaxBitRate
    simAppendLe(frame, static_cast<uint32_t>(SimUsbDescriptors::maxVideoFrameSize(f.captureFormat)),
                4);
    simAppendLe(frame, SimUsbDescriptors::kDefaultFrameInterval, 4);
    frame.append(static_cast<char>(std::size(SimUsbDescriptors::kFrameIntervals)));  // discrete
    for (const uint32_t interval : SimUsbDescriptors::kFrameIntervals)
        simAppendLe(frame, interval, 4);
    const QByteArray colour = withLength(bytes({kCsInterface, 0x0D, 1, 1, 4}));  // BT.709, sRGB
    return withLength(d) + withLength(frame) + colour;
}

QByteArray streamingClassDescriptors(const SimUsbDescriptors& usb)
{
    QByteArray formats;
    for (int i = 0; i < usb.formats.size(); ++i)
        formats += format(usb.formats.at(i), static_cast<uint8_t>(i + 1));
    const int headerSize = 13 + usb.formats.size();
    QByteArray header = bytes({kCsInterface, 0x01, static_cast<int>(usb.formats.size())});
    simAppendLe(header, static_cast<uint32_t>(headerSize + formats.size()), 2);
    header.append(bytes(
        {SimUsbDescriptors::kVideoEndpoint, 0, SimUsbDescriptors::kOutputTerminalId, 0, 0, 0, 1}));
    header.append(QByteArray(usb.formats.size(), '\0'));  // bmaControls
    return withLength(header) + formats;
}

QByteArray deviceDescriptor(SimCamera& camera)
{
    QByteArray d = bytes({0x01});
    simAppendLe(d, 0x0200, 2);                // bcdUSB
    d.append(bytes({0xEF, 0x02, 0x01, 64}));  // miscellaneous class with interface associations
    simAppendLe(d, camera.vendorId(), 2);
    simAppendLe(d, camera.productId(), 2);
    uint32_t version = 0;
    SimCameraState::packVersion(camera.firmwareVersion(), version);
    simAppendLe(d, version >> 16, 2);  // bcdDevice: the firmware's first two parts
    d.append(bytes({1, 2, 3, 1}));
    return withLength(d);
}

}  // namespace

SimUsbDescriptors SimUsbDescriptors::of(SimCamera& camera)
{
    SimUsbDescriptors usb;
    usb.isochronous = camera.streaming() == SimCamera::Streaming::Isochronous;
    const uint32_t offered = camera.captureFormats();
    if (offered & 1)
        usb.formats.append({0, 1280, 720});
    if (offered & 2)
        usb.formats.append({1, 640, 360});
    usb.device = deviceDescriptor(camera);

    QByteArray body =
        withLength(bytes({0x0B, kVideoControlInterface, 2, kVideoClass, 0x03, 0, 2}));  // IAD
    body += interfaceDescriptor(kVideoControlInterface, 0, 1, 0x01);
    body += camera.classDescriptors();
    body += endpoint(kStatusEndpoint, 0x03, kStatusPacketSize, 8);
    QByteArray statusEndpoint = bytes({0x25, 0x03});
    simAppendLe(statusEndpoint, kStatusPacketSize, 2);
    body += withLength(statusEndpoint);
    body += interfaceDescriptor(kVideoStreamingInterface, 0, usb.isochronous ? 0 : 1, 0x02);
    body += streamingClassDescriptors(usb);
    if (usb.isochronous) {
        for (int alt = 1; alt <= kIsoAlternateSettings; ++alt) {
            body += interfaceDescriptor(kVideoStreamingInterface, static_cast<uint8_t>(alt), 1,
                                        0x02);
            body += endpoint(kVideoEndpoint, 0x05, kIsoPacketSizes[alt - 1], 1);  // asynchronous
        }
    } else {
        body += endpoint(kVideoEndpoint, 0x02, kBulkPacketSize, 0);
    }
    QByteArray config = bytes({0x02});
    simAppendLe(config, static_cast<uint32_t>(9 + body.size()), 2);
    config.append(bytes({2, 1, 0, 0x80, 250}));  // two interfaces, value 1, bus powered, 500 mA
    usb.configuration = withLength(config) + body;
    return usb;
}

int SimUsbDescriptors::maxPacketOf(int alternate) const
{
    if (!isochronous)
        return alternate == 0 ? kBulkPacketSize : 0;
    if (alternate < 1 || alternate > kIsoAlternateSettings)
        return 0;
    const uint16_t field = kIsoPacketSizes[alternate - 1];
    return (field & 0x7FF) * (1 + ((field >> 11) & 3));
}

int SimUsbDescriptors::payloadSizeOf(int captureFormat, uint32_t interval) const
{
    if (!isochronous)
        return kBulkPayloadSize;
    constexpr int64_t kMicroframesPerSecond = 8000;
    constexpr int64_t kIntervalUnitsPerSecond = 10000000;  // 100 ns
    const int64_t perSecond = int64_t{maxVideoFrameSize(captureFormat)} * kIntervalUnitsPerSecond
                              / std::max<uint32_t>(interval, 1);
    // Each microframe's payload starts with its two-byte header.
    const int64_t need = (perSecond + kMicroframesPerSecond - 1) / kMicroframesPerSecond + 2;
    for (int alt = 1; alt < kIsoAlternateSettings; ++alt) {
        if (maxPacketOf(alt) >= need)
            return maxPacketOf(alt);
    }
    return maxPacketOf(kIsoAlternateSettings);
}

QByteArray SimUsbDescriptors::string(SimCamera& camera, uint8_t index)
{
    QString text;
    switch (index) {
    case 0:
        return bytes({4, 0x03, 0x09, 0x04});  // US English
    case 1:
        text = QStringLiteral("KALVEN");
        break;
    case 2:
        text = QLatin1String(camera.model().displayName);
        break;
    case 3:
        text = camera.serial();
        break;
    default:
        return {};
    }
    QByteArray d = bytes({0x03});
    for (const QChar c : text.left(126))
        simAppendLe(d, c.unicode(), 2);
    return withLength(d);
}

}  // namespace vexa::pc::sim
