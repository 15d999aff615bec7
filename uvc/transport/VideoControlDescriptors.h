#pragma once

#include <QByteArray>

#include <cstdint>

namespace vexa::pc {

// What the camera code needs from the class-specific video-control descriptors.
struct VideoControlLayout
{
    bool hasHeader = false;
    uint16_t bcdUvc = 0;
    uint8_t ctUnitId = 1;  // the camera terminal is always addressed as unit 1
    uint8_t puUnitId = 2;
    uint8_t xuUnitId = 3;
    QByteArray ctControls;  // bmControls of the camera terminal
    QByteArray puControls;  // bmControls of the processing unit
};

// Walks the raw CS_INTERFACE descriptors of a video-control interface (UVC 1.5, 3.7.2). The
// bytes come from the device: every field is read only when it lies inside both the
// descriptor's own bLength and the buffer, and the walk ends at the first descriptor that
// does not fit, so a lying length can neither overrun the buffer nor loop forever.
class VideoControlDescriptors
{
public:
    // Descriptor subtypes (UVC 1.5, A.5).
    static constexpr uint8_t kCsInterface = 0x24;
    static constexpr uint8_t kVcHeader = 0x01;
    static constexpr uint8_t kVcInputTerminal = 0x02;
    static constexpr uint8_t kVcProcessingUnit = 0x05;
    static constexpr uint8_t kVcExtensionUnit = 0x06;
    // Terminal type of a camera sensor (UVC 1.5, B.2, ITT_CAMERA).
    static constexpr uint16_t kIttCamera = 0x0201;

    // Starts from the defaults of VideoControlLayout; a buffer that does not begin with a
    // header keeps them all.
    static VideoControlLayout parse(const QByteArray& descriptors);
};

}  // namespace vexa::pc
