// The descriptor walk is fed device bytes: these cases check the layout it reads from a
// well-formed interface (UVC 1.5 tables 3-3, 3-6, 3-8, 3-9) and that lying lengths never make it
// read outside a descriptor or the buffer.
#include "uvc/transport/VideoControlDescriptors.h"

#include <QtTest>

using vexa::pc::VideoControlDescriptors;
using vexa::pc::VideoControlLayout;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Header: bLength 13, CS_INTERFACE, VC_HEADER, bcdUVC, wTotalLength, dwClockFrequency,
// bInCollection 1, baInterfaceNr(1).
QByteArray header(int bcdUvc, int totalLength)
{
    return bytes({13, 0x24, 0x01, bcdUvc & 0xFF, bcdUvc >> 8, totalLength & 0xFF, totalLength >> 8,
                  0x00, 0x6C, 0xDC, 0x02, 0x01, 0x01});
}

// Input terminal with the camera-terminal fields; bControlSize 3.
QByteArray inputTerminal(int id, int terminalType, QByteArray controls)
{
    QByteArray d = bytes({0, 0x24, 0x02, id, terminalType & 0xFF, terminalType >> 8, 0, 0, 0, 0, 0,
                          0, 0, 0, controls.size()});
    d += controls;
    d[0] = char(d.size());
    return d;
}

QByteArray processingUnit(int id, QByteArray controls)
{
    QByteArray d = bytes({0, 0x24, 0x05, id, 1, 0, 0, controls.size()});
    d += controls;
    d += bytes({0, 0});  // iProcessing, bmVideoStandards
    d[0] = char(d.size());
    return d;
}

QByteArray extensionUnit(int id)
{
    QByteArray d = bytes({0, 0x24, 0x06, id});
    d += QByteArray(16, char(0x11));    // guidExtensionCode
    d += bytes({7, 1, 2, 1, 0x7F, 0});  // bNumControls, bNrInPins, baSourceID, size, bm, iExt
    d[0] = char(d.size());
    return d;
}

QByteArray withTotalLength(QByteArray all)
{
    all[5] = char(all.size() & 0xFF);
    all[6] = char(all.size() >> 8);
    return all;
}

const QByteArray kCtControls = bytes({0x2A, 0x0E, 0x02});
const QByteArray kPuControls = bytes({0x5B, 0x17, 0x04});

QByteArray standardInterface()
{
    return withTotalLength(header(0x0110, 0) + inputTerminal(1, 0x0201, kCtControls)
                           + processingUnit(2, kPuControls) + extensionUnit(3));
}

}  // namespace

class TestVideoControlDescriptors : public QObject
{
    Q_OBJECT

private slots:
    void readsLayout_data();
    void readsLayout();
};

void TestVideoControlDescriptors::readsLayout_data()
{
    QTest::addColumn<QByteArray>("descriptors");
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<int>("bcdUvc");
    QTest::addColumn<int>("puUnitId");
    QTest::addColumn<int>("xuUnitId");
    QTest::addColumn<QByteArray>("ctControls");
    QTest::addColumn<QByteArray>("puControls");

    const QByteArray standard = standardInterface();
    QTest::newRow("standard") << standard << true << 0x0110 << 2 << 3 << kCtControls << kPuControls;

    QTest::newRow("no header keeps the defaults")
        << standard.mid(13) << false << 0 << 2 << 3 << QByteArray() << QByteArray();
    QTest::newRow("empty buffer") << QByteArray() << false << 0 << 2 << 3 << QByteArray()
                                  << QByteArray();

    QTest::newRow("two extension units: the last wins")
        << withTotalLength(header(0x0150, 0) + inputTerminal(1, 0x0201, kCtControls)
                           + processingUnit(5, kPuControls) + extensionUnit(4) + extensionUnit(9))
        << true << 0x0150 << 5 << 9 << kCtControls << kPuControls;

    QTest::newRow("input terminal of another type is not a camera terminal")
        << withTotalLength(header(0x0110, 0) + inputTerminal(1, 0x0401, kCtControls)
                           + processingUnit(2, kPuControls) + extensionUnit(3))
        << true << 0x0110 << 2 << 3 << QByteArray() << kPuControls;

    QTest::newRow("processing unit without controls keeps the default id")
        << withTotalLength(header(0x0110, 0) + processingUnit(7, QByteArray()) + extensionUnit(3))
        << true << 0x0110 << 2 << 3 << QByteArray() << QByteArray();

    QByteArray zeroLength = withTotalLength(
        header(0x0110, 0) + inputTerminal(1, 0x0201, kCtControls) + bytes({0, 0x24, 0x06, 8})
        + processingUnit(2, kPuControls) + extensionUnit(3));
    QTest::newRow("zero-length descriptor ends the walk")
        << zeroLength << true << 0x0110 << 2 << 3 << kCtControls << QByteArray();

    // wTotalLength ends inside the extension unit: the unit is not read.
    QByteArray shortTotal = standard;
    shortTotal[5] = char(standard.size() - 5);
    QTest::newRow("descriptor crossing wTotalLength is not read")
        << shortTotal << true << 0x0110 << 2 << 3 << kCtControls << kPuControls;

    // wTotalLength claims more than the buffer holds: the walk stops at the buffer's end.
    QByteArray longTotal = standard.left(standard.size() - 10);
    QTest::newRow("wTotalLength beyond the buffer")
        << longTotal << true << 0x0110 << 2 << 3 << kCtControls << kPuControls;

    // bControlSize larger than the descriptor: the bitmap would run into the next descriptor.
    QByteArray oversizedCt = inputTerminal(1, 0x0201, kCtControls);
    oversizedCt[14] = char(40);
    QTest::newRow("camera bControlSize beyond bLength")
        << withTotalLength(header(0x0110, 0) + oversizedCt + processingUnit(2, kPuControls)) << true
        << 0x0110 << 2 << 3 << QByteArray() << kPuControls;

    // A camera terminal cut before its bControlSize byte.
    QTest::newRow("camera terminal too short for its bitmap") << withTotalLength(
        header(0x0110, 0)
        + inputTerminal(1, 0x0201, kCtControls).left(12).replace(0, 1, bytes({12}))
        + extensionUnit(6)) << true << 0x0110 << 2 << 6 << QByteArray()
                                                              << QByteArray();

    // A descriptor whose bLength is below the three bytes every descriptor has.
    QTest::newRow("bLength 2 ends the walk")
        << withTotalLength(header(0x0110, 0) + bytes({2, 0x24}) + extensionUnit(6)) << true
        << 0x0110 << 2 << 3 << QByteArray() << QByteArray();

    // A header that claims to be longer than the buffer is not trusted at all.
    QTest::newRow("header longer than the buffer")
        << bytes({40, 0x24, 0x01, 0x10, 0x01, 40, 0, 0}) << false << 0 << 2 << 3 << QByteArray()
        << QByteArray();

    QByteArray otherType = standard;
    otherType[13 + inputTerminal(1, 0x0201, kCtControls).size() + 1] = char(0x25);
    QTest::newRow("descriptor of another type is skipped")
        << otherType << true << 0x0110 << 2 << 3 << kCtControls << QByteArray();
}

void TestVideoControlDescriptors::readsLayout()
{
    QFETCH(QByteArray, descriptors);
    QFETCH(bool, hasHeader);
    QFETCH(int, bcdUvc);
    QFETCH(int, puUnitId);
    QFETCH(int, xuUnitId);
    QFETCH(QByteArray, ctControls);
    QFETCH(QByteArray, puControls);

    // The walk gets a detached copy: reads past its end land on the sanitizer's guard.
    const QByteArray exact(descriptors.constData(), descriptors.size());
    const VideoControlLayout layout = VideoControlDescriptors::parse(exact);
    QCOMPARE(layout.hasHeader, hasHeader);
    QCOMPARE(int(layout.bcdUvc), bcdUvc);
    QCOMPARE(int(layout.ctUnitId), 1);
    QCOMPARE(int(layout.puUnitId), puUnitId);
    QCOMPARE(int(layout.xuUnitId), xuUnitId);
    QCOMPARE(layout.ctControls.toHex(), ctControls.toHex());
    QCOMPARE(layout.puControls.toHex(), puControls.toHex());
}

QTEST_APPLESS_MAIN(TestVideoControlDescriptors)
#include "tst_videocontroldescriptors.moc"
