#include "platform/linux/VideoControlUnits.h"

namespace vexa::pc::platform {

namespace {

// UVC 1.5, A.5 and tables 3-6, 3-8, 3-13.
constexpr uint8_t kCsInterface = 0x24;
constexpr uint8_t kInputTerminal = 0x02;
constexpr uint8_t kProcessingUnit = 0x05;
constexpr uint8_t kExtensionUnit = 0x06;
constexpr uint16_t kCameraTerminalType = 0x0201;
constexpr int kMinLength = 4;  // bLength, type, subtype, id
constexpr int kTerminalTypeAt = 4;
constexpr int kCameraControlSizeAt = 14;
constexpr int kProcessingControlSizeAt = 7;

// The bmControls bytes behind the size byte at `sizeAt`; empty when they do not fit.
QByteArray controlBytes(const uint8_t* d, int length, int sizeAt)
{
    if (sizeAt >= length)
        return {};
    const int size = d[sizeAt];
    if (sizeAt + 1 + size > length)
        return {};
    return QByteArray(reinterpret_cast<const char*>(d + sizeAt + 1), size);
}

void take(const uint8_t* d, int length, VideoControlUnits& units)
{
    const uint8_t id = d[3];
    switch (d[2]) {
    case kInputTerminal:
        if (length >= kTerminalTypeAt + 2
            && (d[kTerminalTypeAt] | d[kTerminalTypeAt + 1] << 8) == kCameraTerminalType
            && !units.cameraTerminal) {
            units.cameraTerminal = id;
            units.cameraTerminalControls = controlBytes(d, length, kCameraControlSizeAt);
        }
        break;
    case kProcessingUnit:
        if (!units.processingUnit) {
            units.processingUnit = id;
            units.processingUnitControls = controlBytes(d, length, kProcessingControlSizeAt);
        }
        break;
    case kExtensionUnit:
        units.extensionUnits.insert(id);
        break;
    default:
        break;
    }
}

}  // namespace

VideoControlUnits VideoControlUnits::parse(const QByteArray& descriptors)
{
    VideoControlUnits units;
    const auto* bytes = reinterpret_cast<const uint8_t*>(descriptors.constData());
    const int size = descriptors.size();
    for (int pos = 0; pos + 2 <= size;) {
        const int length = bytes[pos];
        if (length < 2 || pos + length > size)
            break;
        if (length >= kMinLength && bytes[pos + 1] == kCsInterface)
            take(bytes + pos, length, units);
        pos += length;
    }
    return units;
}

bool VideoControlUnits::announces(const QByteArray& bmControls, int bit)
{
    if (bit < 0 || bit / 8 >= bmControls.size())
        return false;
    return (static_cast<uint8_t>(bmControls.at(bit / 8)) >> (bit % 8) & 1) != 0;
}

}  // namespace vexa::pc::platform
