#pragma once

#include "sim/bus/SimCameraConfig.h"

#include <QByteArray>

#include <cstdint>

namespace vexa::pc::sim {

// Unit ids a camera answers on, by descriptor variant.
struct SimUnitIds
{
    uint8_t cameraTerminal = 1;
    uint8_t processingUnit = 2;
    uint8_t extensionUnit = 6;
    uint8_t foreignExtensionUnit =
        0;  // another vendor's extension unit that answers nothing; 0: none
};

// The class-specific video-control interface descriptors (UVC 1.5, 3.7.2) of a camera.
struct SimDescriptors
{
    static constexpr uint16_t kBcdUvc = 0x0150;

    SimUnitIds units;
    QByteArray bytes;  // every descriptor in device order, header first when there is one

    static SimDescriptors build(DescriptorVariant variant, const QByteArray& ctControls,
                                const QByteArray& puControls);
};

}  // namespace vexa::pc::sim
