#pragma once

#include "sim/camera/SimControlOptions.h"

#include <QString>

#include <cstdint>

namespace vexa::pc::sim {

// Shapes of the class-specific video-control descriptors a simulated camera reports. Every
// variant but Standard is a fixture for the host's descriptor walk.
enum class DescriptorVariant {
    Standard,                // header, camera terminal 1, processing unit 2, extension unit 6
    NoHeader,                // the same units without the header; unit ids 1, 2 and 3
    TwoExtensionUnits,       // a foreign extension unit 4 before the camera's extension unit 6
    OtherProcessingUnitId,   // the processing unit has id 5
    NonCameraInputTerminal,  // a media-transport input terminal follows the camera terminal
    ZeroLengthDescriptor,    // a descriptor with bLength 0 follows the extension unit
};

// What a simulated camera is when it is attached.
struct SimCameraConfig
{
    QString model = QStringLiteral("vuro");  // vuro, vuro4k, sela, sela4k or unknown
    uint32_t locationId = 0;                 // 0: the next free of 0x14100000, 0x14200000, ...
    QString serial;                          // empty: derived from the model and location id
    QString firmwareVersion;                 // empty: the model's default, "a.b.c.d"
    DescriptorVariant descriptorVariant = DescriptorVariant::Standard;
    int vendorId = -1;             // -1: the model's default (0x3575)
    int productId = -1;            // -1: the model's default
    SimControlOptions controls{};  // answers on standard controls that cameras vary in
};

}  // namespace vexa::pc::sim
