// The camera object's capture hooks: the packet cut of captured frames (streamVideoData), and
// the capture of the simulated camera through the platform layer.
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/UvcDevice.h"

#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

using namespace vexa::pc;

namespace {

// A frame of `size` bytes whose bytes 8-11 hold `lengthField` (when the frame has them) and
// whose other bytes count up, so that a wrong cut shows in the bytes delivered.
QByteArray frameOf(int size, quint32 lengthField)
{
    QByteArray frame(size, '\0');
    for (int i = 0; i < size; ++i)
        frame[i] = char(i * 7 + 3);
    if (size >= 12)
        qToLittleEndian(lengthField, frame.data() + 8);
    return frame;
}

platform::UsbDeviceRef someCamera()
{
    platform::UsbDeviceRef ref;
    ref.locationId = 0x14100000;
    ref.vendorId = 0x3575;
    ref.productId = 0x0102;
    ref.backendKey = QStringLiteral("none");
    return ref;
}

}  // namespace

class TestCaptureHooks : public QObject
{
    Q_OBJECT

private slots:
    void cutsPacketOutOfFrame_data();
    void cutsPacketOutOfFrame();
};

void TestCaptureHooks::cutsPacketOutOfFrame_data()
{
    QTest::addColumn<int>("frameSize");
    QTest::addColumn<quint32>("lengthField");
    QTest::addColumn<int>("delivered");  // -1: the frame is dropped

    const int yuy2Frame = 640 * 360 * 2;
    const int mjpegFrame = 38211;  // a compressed frame has no fixed size
    QTest::newRow("MJPEG frame, 100-byte packet, rest of frame ignored")
        << mjpegFrame << 100u << 112;
    QTest::newRow("MJPEG frame, packet fills the frame") << mjpegFrame
                                                         << quint32(mjpegFrame - 12) << mjpegFrame;
    QTest::newRow("YUY2 frame, packet at offset 0, 100 bytes") << yuy2Frame << 100u << 112;
    QTest::newRow("YUY2 frame, 256 KiB packet") << yuy2Frame << 262144u << 262156;
    QTest::newRow("YUY2 frame, packet fills the frame") << yuy2Frame << quint32(yuy2Frame - 12)
                                                        << yuy2Frame;
    QTest::newRow("length one past the frame") << 112 << 101u << -1;
    QTest::newRow("exact fit") << 112 << 100u << 112;
    QTest::newRow("header only") << 12 << 0u << 12;
    QTest::newRow("11 bytes") << 11 << 0u << -1;
    QTest::newRow("empty frame") << 0 << 0u << -1;
    // In 32 bits these lengths plus 12 would wrap round to 11 and 0 bytes.
    QTest::newRow("length 0xffffffff") << 64 << 0xFFFFFFFFu << -1;
    QTest::newRow("length 0xfffffff4") << 64 << 0xFFFFFFF4u << -1;
}

void TestCaptureHooks::cutsPacketOutOfFrame()
{
    QFETCH(int, frameSize);
    QFETCH(quint32, lengthField);
    QFETCH(int, delivered);

    UvcDevice device(someCamera(), UvcDevice::DevModeUvc);
    QSignalSpy spy(&device, &UvcDevice::streamVideoData);
    const QByteArray frame = frameOf(frameSize, lengthField);
    platform::FrameSink& sink = device;
    sink.onCapturedFrame(reinterpret_cast<const uint8_t*>(frame.constData()), size_t(frame.size()));

    if (delivered < 0) {
        QCOMPARE(spy.count(), 0);
        return;
    }
    QCOMPARE(spy.count(), 1);
    const QByteArray packet = spy.at(0).at(0).toByteArray();
    QCOMPARE(packet.size(), delivered);
    QVERIFY(packet == frame.left(delivered));
}

QTEST_GUILESS_MAIN(TestCaptureHooks)
#include "tst_capturehooks.moc"
