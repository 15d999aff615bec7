#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

namespace vexa::pc::test {

// What uvcvideo reads from a camera's class-specific video-control descriptors when it probes
// the device (uvc_parse_standard_control, uvc_driver.c:919-1180): bcdUVC, and the id and
// bmControls of the camera terminal, the processing unit and each extension unit. As the driver
// does, a unit's fields are bounded by what remains of the descriptors, not by its bLength.
struct EmulatedTopology
{
    struct Unit
    {
        uint8_t id = 0;
        QByteArray bmControls;

        // Whether bmControls bit `index` is set: the unit has the control at that index.
        bool has(int index) const;
    };

    uint16_t bcdUvc = 0x0100;
    std::optional<Unit> cameraTerminal;
    std::optional<Unit> processingUnit;
    QList<Unit> extensionUnits;

    static EmulatedTopology parse(const QByteArray& classDescriptors);
    const Unit* extensionUnit(uint8_t id) const;
};

}  // namespace vexa::pc::test
