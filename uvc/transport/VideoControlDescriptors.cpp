#include "uvc/transport/VideoControlDescriptors.h"

#include <QDebug>

#include <algorithm>

namespace vexa::pc {

namespace {

// Field offsets inside the descriptors (UVC 1.5, tables 3-3, 3-6, 3-8, 3-9).
constexpr int kOffLength = 0;
constexpr int kOffType = 1;
constexpr int kOffSubtype = 2;
constexpr int kOffUnitId = 3;
constexpr int kHeaderBcdUvc = 3;
constexpr int kHeaderTotalLength = 5;
constexpr int kHeaderMinLength = 7;
constexpr int kTerminalType = 4;
constexpr int kCameraControlSize = 14;
constexpr int kPuControlSize = 7;
constexpr int kMinDescriptorLength = 3;

// One descriptor, already known to lie inside the walked range.
class Descriptor
{
public:
    Descriptor(const uint8_t* bytes, int length)
        : m_bytes(bytes)
        , m_length(length)
    {
    }

    bool has(int offset, int size = 1) const { return offset >= 0 && offset + size <= m_length; }
    uint8_t u8(int offset) const { return m_bytes[offset]; }
    uint16_t le16(int offset) const
    {
        return static_cast<uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
    }
    // The bmControls bytes announced by the size byte at sizeOffset; empty when they do not
    // fit inside the descriptor.
    QByteArray controls(int sizeOffset) const
    {
        if (!has(sizeOffset))
            return {};
        const int size = u8(sizeOffset);
        if (size == 0 || !has(sizeOffset + 1, size))
            return {};
        return QByteArray(reinterpret_cast<const char*>(m_bytes + sizeOffset + 1), size);
    }

private:
    const uint8_t* m_bytes;
    int m_length;
};

void applyUnit(const Descriptor& d, VideoControlLayout& layout)
{
    switch (d.u8(kOffSubtype)) {
    case VideoControlDescriptors::kVcExtensionUnit:
        // With several extension units the last one wins, as the camera firmware expects.
        if (d.has(kOffUnitId))
            layout.xuUnitId = d.u8(kOffUnitId);
        break;
    case VideoControlDescriptors::kVcProcessingUnit: {
        const QByteArray controls = d.controls(kPuControlSize);
        if (!controls.isEmpty()) {
            layout.puUnitId = d.u8(kOffUnitId);
            layout.puControls = controls;
        }
        break;
    }
    case VideoControlDescriptors::kVcInputTerminal:
        // Only a camera terminal carries the camera-control bitmap at this offset; other input
        // terminals have different fields there.
        if (d.has(kTerminalType, 2)
            && d.le16(kTerminalType) == VideoControlDescriptors::kIttCamera) {
            const QByteArray controls = d.controls(kCameraControlSize);
            if (!controls.isEmpty())
                layout.ctControls = controls;
        }
        break;
    default:
        break;
    }
}

}  // namespace

VideoControlLayout VideoControlDescriptors::parse(const QByteArray& descriptors)
{
    VideoControlLayout layout;
    const auto* bytes = reinterpret_cast<const uint8_t*>(descriptors.constData());
    const int size = descriptors.size();
    if (size < kHeaderMinLength || bytes[kOffType] != kCsInterface
        || bytes[kOffSubtype] != kVcHeader || bytes[kOffLength] < kHeaderMinLength
        || bytes[kOffLength] > size) {
        return layout;
    }

    const Descriptor header(bytes, bytes[kOffLength]);
    layout.hasHeader = true;
    layout.bcdUvc = header.le16(kHeaderBcdUvc);
    const int end = std::min<int>(header.le16(kHeaderTotalLength), size);

    for (int pos = 0; pos + kMinDescriptorLength <= end;) {
        const int length = bytes[pos + kOffLength];
        if (length < kMinDescriptorLength || pos + length > end) {
            if (length != 0)
                qDebug() << "Descriptor walk stopped at a malformed descriptor, offset" << pos
                         << "length" << length;
            break;
        }
        if (bytes[pos + kOffType] == kCsInterface)
            applyUnit(Descriptor(bytes + pos, length), layout);
        pos += length;
    }
    return layout;
}

}  // namespace vexa::pc
