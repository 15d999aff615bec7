#include "sim/bus/SimDescriptors.h"

#include <QList>

namespace vexa::pc::sim {

namespace {

constexpr char kCsInterface = 0x24;
constexpr uint8_t kOutputTerminalId = 7;
constexpr uint8_t kMediaTransportTerminalId = 8;
constexpr int kExtensionUnitControls = 7;  // selectors 1-7

// Vendor GUIDs of the KALVEN extension unit and of the foreign one in the two-unit fixture.
constexpr uint8_t kKalvenGuid[16] = {0x4b, 0x41, 0x4c, 0x56, 0x45, 0x4e, 0x11, 0xe9,
                                     0x9a, 0x5c, 0x2c, 0x1e, 0x3d, 0x70, 0xa1, 0x06};
constexpr uint8_t kForeignGuid[16] = {0x23, 0xe4, 0x9e, 0xd0, 0x19, 0x78, 0x4f, 0x15,
                                      0xb2, 0x2b, 0x64, 0x77, 0x01, 0xa6, 0x1e, 0x9c};

void appendLe16(QByteArray& out, uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

QByteArray withLength(QByteArray body)
{
    body.prepend(static_cast<char>(body.size() + 1));
    return body;
}

QByteArray header(uint16_t totalLength)
{
    QByteArray d;
    d.append(kCsInterface).append(char(0x01));  // VC_HEADER
    appendLe16(d, SimDescriptors::kBcdUvc);
    appendLe16(d, totalLength);
    d.append(QByteArray::fromHex("006cdc02"));  // dwClockFrequency 48 MHz
    d.append(char(1)).append(char(1));          // one streaming interface: number 1
    return withLength(d);
}

QByteArray cameraTerminal(uint8_t id, const QByteArray& controls)
{
    QByteArray d;
    d.append(kCsInterface).append(char(0x02)).append(static_cast<char>(id));
    appendLe16(d, 0x0201);              // ITT_CAMERA
    d.append(char(0)).append(char(0));  // bAssocTerminal, iTerminal
    d.append(QByteArray(6, '\0'));      // objective and ocular focal lengths
    d.append(static_cast<char>(controls.size())).append(controls);
    return withLength(d);
}

// A media-transport input terminal whose byte 14 is not zero: a walk that takes every input
// terminal for the camera terminal reads its transport modes as camera controls.
QByteArray mediaTransportTerminal()
{
    QByteArray d;
    d.append(kCsInterface).append(char(0x02)).append(static_cast<char>(kMediaTransportTerminalId));
    appendLe16(d, 0x0202);  // ITT_MEDIA_TRANSPORT_INPUT
    d.append(char(0)).append(char(0));
    d.append(char(2)).append(QByteArray::fromHex("3f00"));  // bControlSize, bmControls
    d.append(char(6)).append(QByteArray::fromHex("0000"
                                                 "03"
                                                 "ffffff"));  // transport modes
    return withLength(d);
}

QByteArray processingUnit(uint8_t id, const QByteArray& controls)
{
    QByteArray d;
    d.append(kCsInterface).append(char(0x05)).append(static_cast<char>(id)).append(char(1));
    appendLe16(d, 0);  // wMaxMultiplier
    d.append(static_cast<char>(controls.size())).append(controls);
    d.append(char(0)).append(char(0));  // iProcessing, bmVideoStandards
    return withLength(d);
}

QByteArray extensionUnit(uint8_t id, uint8_t source, const uint8_t (&guid)[16], int controls)
{
    QByteArray d;
    d.append(kCsInterface).append(char(0x06)).append(static_cast<char>(id));
    d.append(reinterpret_cast<const char*>(guid), 16);
    d.append(static_cast<char>(controls)).append(char(1)).append(static_cast<char>(source));
    d.append(char(1)).append(static_cast<char>((1 << controls) - 1));  // bControlSize, bmControls
    d.append(char(0));                                                 // iExtension
    return withLength(d);
}

QByteArray outputTerminal(uint8_t source)
{
    QByteArray d;
    d.append(kCsInterface).append(char(0x03)).append(static_cast<char>(kOutputTerminalId));
    appendLe16(d, 0x0101);  // TT_STREAMING
    d.append(char(0)).append(static_cast<char>(source)).append(char(0));
    return withLength(d);
}

SimUnitIds unitsOf(DescriptorVariant variant)
{
    SimUnitIds units;
    if (variant == DescriptorVariant::NoHeader)
        units.extensionUnit = 3;  // answers where a host that finds no header looks by default
    if (variant == DescriptorVariant::OtherProcessingUnitId)
        units.processingUnit = 5;
    if (variant == DescriptorVariant::TwoExtensionUnits)
        units.foreignExtensionUnit = 4;
    return units;
}

}  // namespace

SimDescriptors SimDescriptors::build(DescriptorVariant variant, const QByteArray& ctControls,
                                     const QByteArray& puControls)
{
    SimDescriptors result;
    result.units = unitsOf(variant);
    const SimUnitIds& u = result.units;

    QList<QByteArray> units;
    units << cameraTerminal(u.cameraTerminal, ctControls);
    if (variant == DescriptorVariant::NonCameraInputTerminal)
        units << mediaTransportTerminal();
    units << processingUnit(u.processingUnit, puControls);
    if (u.foreignExtensionUnit != 0)
        units << extensionUnit(u.foreignExtensionUnit, u.processingUnit, kForeignGuid, 2);
    units << extensionUnit(u.extensionUnit, u.processingUnit, kKalvenGuid, kExtensionUnitControls);
    if (variant == DescriptorVariant::ZeroLengthDescriptor)
        units << QByteArray::fromHex("0024060906");  // bLength 0, then what looks like unit 9
    units << outputTerminal(u.extensionUnit);

    for (const QByteArray& unit : units)
        result.bytes += unit;
    if (variant != DescriptorVariant::NoHeader) {
        const QByteArray head = header(0);
        result.bytes = header(static_cast<uint16_t>(head.size() + result.bytes.size()))
                       + result.bytes;
    }
    return result;
}

}  // namespace vexa::pc::sim
