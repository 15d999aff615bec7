#pragma once

// The class-specific video-control descriptors of a typical UVC 1.0 camera, byte by byte: a
// header (one streaming interface), camera terminal 1, extension unit 3 before processing unit
// 2, output terminal 4. Shared by the tests of the descriptors file and of the unit reading.

#include <QByteArray>

namespace vexa::pc::test::layout {

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline const QByteArray kHeader = hex("0d 24 01 00 01 4d 00 80 c3 c9 01 01 01");
// bControlSize 3 at offset 14: bmControls 0e 00 00.
inline const QByteArray kCameraTerminal =
    hex("12 24 02 01 01 02 00 00 00 00 00 00 00 00 03 0e 00 00");
// Eight controls, bControlSize 2.
inline const QByteArray kExtensionUnit =
    hex("1b 24 06 03 a2 9e 76 41 de 04 47 e3 8b 2b f4 34 1a ff 00 3b 08 01 02 02 ff ff 00");
// bControlSize 2 at offset 7: bmControls 7f 17.
inline const QByteArray kProcessingUnit = hex("0b 24 05 02 01 00 00 02 7f 17 00");
inline const QByteArray kOutputTerminal = hex("09 24 03 04 01 01 00 03 00");
inline const QByteArray kVideoControl = kHeader + kCameraTerminal + kExtensionUnit + kProcessingUnit
                                        + kOutputTerminal;

}  // namespace vexa::pc::test::layout
