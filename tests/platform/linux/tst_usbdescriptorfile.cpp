// The sysfs descriptors file of USB devices laid out as real cameras and other devices lay it
// out, and damaged in the ways a file can be.
#include "platform/linux/UsbDescriptorFile.h"
#include "tests/platform/linux/VideoControlLayout.h"
#include "tests/platform/linux/emulation/UsbDescriptorBuilder.h"

#include <QtTest>

using namespace vexa::pc;
using platform::UsbDescriptorFile;
using platform::VideoControlInterface;
using B = test::UsbDescriptorBuilder;
using namespace test::layout;

namespace {

// An audio-control interface also has CS_INTERFACE (0x24) descriptors: a header and a terminal.
const QByteArray kAudioControl = hex("09 24 01 00 01 1e 00 01 03")
                                 + hex("0c 24 02 01 01 02 00 01 00 00 00 00");

QByteArray videoFunction(uint8_t control, uint8_t streaming, const QByteArray& controlClass)
{
    return B::interfaceAssociation(control, 2, 0x0E, 0x03) + B::interface(control, 0, 1, 0x0E, 0x01)
           + controlClass + B::endpoint(0x83, 0x03, 16, 6) + B::videoControlEndpoint()
           + B::interface(streaming, 0, 0, 0x0E, 0x02) + B::videoStreamingClass()
           + B::interface(streaming, 1, 1, 0x0E, 0x02) + B::endpoint(0x81, 0x05, 0x1400, 1);
}

QByteArray audioFunction(uint8_t control)
{
    return B::interfaceAssociation(control, 2, 0x01, 0x00) + B::interface(control, 0, 0, 0x01, 0x01)
           + kAudioControl + B::interface(uint8_t(control + 1), 0, 0, 0x01, 0x02);
}

QByteArray camera(const QByteArray& body, int interfaces = 2)
{
    return B::device(0x3575, 0x0101) + B::configuration(1, uint8_t(interfaces), body);
}

}  // namespace

class TestUsbDescriptorFile : public QObject
{
    Q_OBJECT

private slots:
    void findsTheVideoControlInterface_data();
    void findsTheVideoControlInterface();
    void damagedFilesGiveNoInterface_data();
    void damagedFilesGiveNoInterface();
    void damageAfterTheInterfaceDoesNotMatter();
};

void TestUsbDescriptorFile::findsTheVideoControlInterface_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("wantedInterface");  // -1: any
    QTest::addColumn<int>("interfaceNumber");
    QTest::addColumn<QByteArray>("classDescriptors");

    QTest::newRow("camera with interface association")
        << camera(videoFunction(0, 1, kVideoControl)) << 1 << -1 << 0 << kVideoControl;
    QTest::newRow("audio function first, its CS_INTERFACE descriptors left out") << camera(
        audioFunction(0) + videoFunction(2, 3, kVideoControl), 4) << 1 << -1 << 2 << kVideoControl;
    QTest::newRow("the interface the node belongs to") << camera(
        videoFunction(0, 1, kHeader + kCameraTerminal) + videoFunction(2, 3, kVideoControl), 4)
                                                       << 1 << 2 << 2 << kVideoControl;
    QTest::newRow("the first when the node's interface is unknown") << camera(
        videoFunction(0, 1, kHeader + kCameraTerminal) + videoFunction(2, 3, kVideoControl),
        4) << 1 << -1 << 0 << kHeader + kCameraTerminal;
    const QByteArray twoConfigurations =
        B::device(0x3575, 0x0101, 2)
        + B::configuration(1, 2, videoFunction(0, 1, kHeader + kCameraTerminal))
        + B::configuration(2, 2, videoFunction(0, 1, kVideoControl));
    QTest::newRow("second configuration active")
        << twoConfigurations << 2 << -1 << 0 << kVideoControl;
    QTest::newRow("first configuration active")
        << twoConfigurations << 1 << -1 << 0 << kHeader + kCameraTerminal;
    QTest::newRow("overstated total length is not trusted")
        << B::device(0x3575, 0x0101)
               + B::configuration(1, 2, videoFunction(0, 1, kVideoControl), 300)
        << 1 << -1 << 0 << kVideoControl;
    // The kernel writes the device descriptor as 18 bytes whatever its bLength says.
    QByteArray longDevice = camera(videoFunction(0, 1, kVideoControl));
    longDevice[0] = char(20);
    QTest::newRow("device descriptor with a bLength of 20")
        << longDevice << 1 << -1 << 0 << kVideoControl;
    QByteArray shortDevice = longDevice;
    shortDevice[0] = char(12);
    QTest::newRow("device descriptor with a bLength of 12")
        << shortDevice << 1 << -1 << 0 << kVideoControl;
    QTest::newRow("file ends with the interface")
        << camera(B::interface(0, 0, 0, 0x0E, 0x01) + kVideoControl, 1) << 1 << -1 << 0
        << kVideoControl;
    QTest::newRow("interface without class descriptors")
        << camera(B::interface(0, 0, 0, 0x0E, 0x01) + B::interface(1, 0, 0, 0x0E, 0x02), 2) << 1
        << -1 << 0 << QByteArray();
}

void TestUsbDescriptorFile::findsTheVideoControlInterface()
{
    QFETCH(QByteArray, file);
    QFETCH(int, configuration);
    QFETCH(int, wantedInterface);
    QFETCH(int, interfaceNumber);
    QFETCH(QByteArray, classDescriptors);
    QString error;
    const std::optional<VideoControlInterface> found = UsbDescriptorFile::videoControl(
        file, uint8_t(configuration),
        wantedInterface < 0 ? std::nullopt : std::optional<uint8_t>(uint8_t(wantedInterface)),
        &error);
    QVERIFY2(found.has_value(), qPrintable(error));
    QCOMPARE(int(found->interfaceNumber), interfaceNumber);
    QCOMPARE(found->classDescriptors.toHex(' '), classDescriptors.toHex(' '));
}

void TestUsbDescriptorFile::damagedFilesGiveNoInterface_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("configuration");

    const QByteArray good = camera(videoFunction(0, 1, kVideoControl));
    const int vcStart = good.indexOf(kHeader);
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("short device descriptor") << good.left(10) << 1;
    QTest::newRow("not a device descriptor first") << good.mid(18) << 1;
    QTest::newRow("cut inside a class descriptor") << good.left(vcStart + 20) << 1;
    QTest::newRow("cut after one byte of a descriptor") << good.left(vcStart + 1) << 1;
    QByteArray zeroLength = good;
    zeroLength[vcStart + kHeader.size()] = 0;
    QTest::newRow("zero length") << zeroLength << 1;
    QByteArray oneByte = good;
    oneByte[vcStart + kHeader.size()] = 1;
    QTest::newRow("length one") << oneByte << 1;
    QByteArray beyondEnd = good;
    beyondEnd[vcStart + kHeader.size()] = char(0xFF);
    QTest::newRow("length past the end of the file")
        << beyondEnd.left(vcStart + kHeader.size() + 100) << 1;
    QTest::newRow("interface descriptor too short")
        << camera(hex("05 04 00 00 01") + kVideoControl, 1) << 1;
    QTest::newRow("no video-control interface") << camera(audioFunction(0)) << 1;
    QTest::newRow("other configuration active") << good << 2;
}

void TestUsbDescriptorFile::damagedFilesGiveNoInterface()
{
    QFETCH(QByteArray, file);
    QFETCH(int, configuration);
    QString error;
    QVERIFY(!UsbDescriptorFile::videoControl(file, uint8_t(configuration), std::nullopt, &error));
    QVERIFY(!error.isEmpty());
}

// The kernel keeps the descriptors of every interface; a damaged streaming interface does not
// make the control interface unreadable.
void TestUsbDescriptorFile::damageAfterTheInterfaceDoesNotMatter()
{
    const QByteArray file = camera(B::interface(0, 0, 0, 0x0E, 0x01) + kVideoControl
                                       + B::interface(1, 0, 0, 0x0E, 0x02) + hex("00 24 01"),
                                   2);
    const auto found = UsbDescriptorFile::videoControl(file, 1, std::nullopt, nullptr);
    QVERIFY(found.has_value());
    QCOMPARE(found->classDescriptors, kVideoControl);
}

QTEST_GUILESS_MAIN(TestUsbDescriptorFile)
#include "tst_usbdescriptorfile.moc"
