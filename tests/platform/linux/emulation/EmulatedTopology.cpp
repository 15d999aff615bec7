#include "tests/platform/linux/emulation/EmulatedTopology.h"

namespace vexa::pc::test {

namespace {

constexpr uint8_t kCsInterface = 0x24;
constexpr uint8_t kHeader = 0x01;
constexpr uint8_t kInputTerminal = 0x02;
constexpr uint8_t kProcessingUnit = 0x05;
constexpr uint8_t kExtensionUnit = 0x06;
constexpr uint16_t kCameraTerminalType = 0x0201;

// bmControls of `size` bytes at `at`, when they lie within the `remaining` bytes.
std::optional<QByteArray> controls(const uint8_t* d, int remaining, int at, int size)
{
    if (at + size > remaining)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(d + at), size);
}

void take(const uint8_t* d, int remaining, EmulatedTopology& topology)
{
    switch (d[2]) {
    case kHeader:
        if (remaining >= 5)
            topology.bcdUvc = uint16_t(d[3] | d[4] << 8);
        return;
    case kInputTerminal:
        // uvc_driver.c:970-1001: a camera terminal's bControlSize is byte 14.
        if (remaining >= 15 && (d[4] | d[5] << 8) == kCameraTerminalType
            && !topology.cameraTerminal) {
            if (const auto bits = controls(d, remaining, 15, d[14]))
                topology.cameraTerminal = EmulatedTopology::Unit{d[3], *bits};
        }
        return;
    case kProcessingUnit:
        // uvc_driver.c:1120-1149.
        if (remaining >= 8 && !topology.processingUnit) {
            if (const auto bits = controls(d, remaining, 8, d[7]))
                topology.processingUnit = EmulatedTopology::Unit{d[3], *bits};
        }
        return;
    case kExtensionUnit: {
        // uvc_driver.c:1151-1176: bNrInPins at 21, bControlSize after the source ids.
        const int pins = remaining >= 22 ? d[21] : 0;
        if (remaining < 24 + pins)
            return;
        if (const auto bits = controls(d, remaining, 23 + pins, d[22 + pins]))
            topology.extensionUnits.append({d[3], *bits});
        return;
    }
    default:
        return;
    }
}

}  // namespace

bool EmulatedTopology::Unit::has(int index) const
{
    return index >= 0 && index / 8 < bmControls.size()
           && ((uint8_t(bmControls.at(index / 8)) >> (index % 8)) & 1) != 0;
}

EmulatedTopology EmulatedTopology::parse(const QByteArray& classDescriptors)
{
    EmulatedTopology topology;
    const auto* bytes = reinterpret_cast<const uint8_t*>(classDescriptors.constData());
    // uvc_parse_control: descriptors while more than two bytes remain.
    for (int pos = 0; classDescriptors.size() - pos > 2 && bytes[pos] >= 2;) {
        const uint8_t* d = bytes + pos;
        if (d[1] == kCsInterface && classDescriptors.size() - pos > 3)
            take(d, classDescriptors.size() - pos, topology);
        pos += d[0];
    }
    return topology;
}

const EmulatedTopology::Unit* EmulatedTopology::extensionUnit(uint8_t id) const
{
    for (const Unit& unit : extensionUnits) {
        if (unit.id == id)
            return &unit;
    }
    return nullptr;
}

}  // namespace vexa::pc::test
