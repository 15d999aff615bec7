// Which unit id is the camera terminal, the processing unit or an extension unit, read from the
// class-specific video-control descriptors of real-world layouts and of damaged ones: the linux
// backend sends camera-terminal and processing-unit requests to V4L2 controls and every other
// unit's to the driver's extension-unit query on this reading alone.
#include "platform/linux/VideoControlUnits.h"
#include "tests/platform/linux/VideoControlLayout.h"

#include <QtTest>

#include <algorithm>

using vexa::pc::platform::VideoControlUnits;
using namespace vexa::pc::test::layout;

namespace {

// A UVC 1.5 processing unit 5 (bmControls of 3 bytes, then bmVideoStandards).
const QByteArray kProcessingUnit15 = hex("0d 24 05 05 01 00 40 03 5b 17 04 00 00");
// An input terminal of another type (0x0202, media transport) with id 7.
const QByteArray kMediaTransportTerminal = hex("08 24 02 07 02 02 00 00");
// An extension unit 9 of another vendor.
const QByteArray kExtensionUnit9 =
    hex("1a 24 06 09 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 00 01 01 02 01 01 00");

QString text(const VideoControlUnits& units)
{
    QList<int> extension;
    for (const uint8_t id : units.extensionUnits)
        extension << id;
    std::sort(extension.begin(), extension.end());
    QStringList extensionText;
    for (const int id : extension)
        extensionText << QString::number(id);
    return QStringLiteral("ct=%1 [%2] pu=%3 [%4] xu=%5")
        .arg(units.cameraTerminal ? QString::number(*units.cameraTerminal) : QStringLiteral("-"),
             QString::fromLatin1(units.cameraTerminalControls.toHex(' ')),
             units.processingUnit ? QString::number(*units.processingUnit) : QStringLiteral("-"),
             QString::fromLatin1(units.processingUnitControls.toHex(' ')),
             extensionText.join(QLatin1Char(',')));
}

}  // namespace

class TestVideoControlUnits : public QObject
{
    Q_OBJECT

private slots:
    void unitsOfTheLayout_data();
    void unitsOfTheLayout();
    void announcedControls_data();
    void announcedControls();
};

void TestVideoControlUnits::unitsOfTheLayout_data()
{
    QTest::addColumn<QByteArray>("descriptors");
    QTest::addColumn<QString>("units");

    QTest::newRow("extension unit before the processing unit")
        << kHeader + kCameraTerminal + kExtensionUnit + kProcessingUnit + kOutputTerminal
        << "ct=1 [0e 00 00] pu=2 [7f 17] xu=3";
    QTest::newRow("no header, two extension units")
        << kCameraTerminal + kExtensionUnit9 + kProcessingUnit + kExtensionUnit
        << "ct=1 [0e 00 00] pu=2 [7f 17] xu=3,9";
    QTest::newRow("UVC 1.5 processing unit")
        << kHeader + kCameraTerminal + kProcessingUnit15 + kExtensionUnit
        << "ct=1 [0e 00 00] pu=5 [5b 17 04] xu=3";
    QTest::newRow("another input terminal before the camera terminal")
        << kHeader + kMediaTransportTerminal + kCameraTerminal + kProcessingUnit
        << "ct=1 [0e 00 00] pu=2 [7f 17] xu=";
    QTest::newRow("only another input terminal")
        << kHeader + kMediaTransportTerminal + kProcessingUnit << "ct=- [] pu=2 [7f 17] xu=";

    // bControlSize 3 at offset 14 would need 18 bytes; the terminal says 15: its id stands, it
    // announces nothing.
    QTest::newRow("camera terminal shorter than its controls")
        << kHeader + hex("0f 24 02 01 01 02 00 00 00 00 00 00 00 00 03") + kProcessingUnit
        << "ct=1 [] pu=2 [7f 17] xu=";
    // bControlSize 0x40 runs past bLength 11.
    QTest::newRow("processing unit with a lying control size")
        << kCameraTerminal + hex("0b 24 05 02 01 00 00 40 7f 17 00")
        << "ct=1 [0e 00 00] pu=2 [] xu=";
    QTest::newRow("processing unit cut before its control size")
        << kCameraTerminal + hex("07 24 05 02 01 00 00") << "ct=1 [0e 00 00] pu=2 [] xu=";
    // The walk cannot go past a descriptor of length 0 or 1: what follows is unknown.
    QTest::newRow("zero length ends the walk")
        << kCameraTerminal + kExtensionUnit + hex("00 24 06 08") + kProcessingUnit
        << "ct=1 [0e 00 00] pu=- [] xu=3";
    QTest::newRow("length one ends the walk")
        << kCameraTerminal + hex("01") + kProcessingUnit << "ct=1 [0e 00 00] pu=- [] xu=";
    QTest::newRow("last descriptor runs past the end")
        << kCameraTerminal + kProcessingUnit + kExtensionUnit.left(20)
        << "ct=1 [0e 00 00] pu=2 [7f 17] xu=";
    QTest::newRow("descriptors cut inside the first")
        << kCameraTerminal.left(10) << "ct=- [] pu=- [] xu=";
    // Only class-specific interface descriptors describe units: an endpoint (0x05) or a
    // class-specific endpoint (0x25) whose third byte looks like a subtype is none.
    QTest::newRow("endpoints are no units")
        << kCameraTerminal + hex("07 05 06 03 10 00 06") + hex("05 25 06 09 10") + kProcessingUnit
        << "ct=1 [0e 00 00] pu=2 [7f 17] xu=";
    QTest::newRow("empty") << QByteArray() << "ct=- [] pu=- [] xu=";
}

void TestVideoControlUnits::unitsOfTheLayout()
{
    QFETCH(QByteArray, descriptors);
    QFETCH(QString, units);
    QCOMPARE(text(VideoControlUnits::parse(descriptors)), units);
}

void TestVideoControlUnits::announcedControls_data()
{
    QTest::addColumn<QByteArray>("bmControls");
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("announced");
    // 7f 17: bits 0-6 of the first byte, bits 0-2 and 4 of the second (8, 9, 10, 12).
    QTest::newRow("brightness, bit 0") << hex("7f 17") << 0 << true;
    QTest::newRow("white-balance component, bit 7") << hex("7f 17") << 7 << false;
    QTest::newRow("backlight compensation, bit 8") << hex("7f 17") << 8 << true;
    QTest::newRow("hue auto, bit 11") << hex("7f 17") << 11 << false;
    QTest::newRow("white-balance temperature auto, bit 12") << hex("7f 17") << 12 << true;
    QTest::newRow("contrast auto, bit 18, beyond two bytes") << hex("7f 17") << 18 << false;
    QTest::newRow("contrast auto, bit 18, in three bytes") << hex("7f 17 04") << 18 << true;
    QTest::newRow("no bytes at all") << QByteArray() << 0 << false;
    QTest::newRow("negative bit") << hex("ff") << -1 << false;
}

void TestVideoControlUnits::announcedControls()
{
    QFETCH(QByteArray, bmControls);
    QFETCH(int, bit);
    QFETCH(bool, announced);
    QCOMPARE(VideoControlUnits::announces(bmControls, bit), announced);
}

QTEST_GUILESS_MAIN(TestVideoControlUnits)
#include "tst_videocontrolunits.moc"
