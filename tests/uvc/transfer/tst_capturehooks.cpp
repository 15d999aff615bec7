// The camera object's capture hooks: the packet cut of captured frames (streamVideoData), and
// the capture of the simulated camera through the platform layer.
#include "comm/Util.h"
#include "tests/support/QueuedSignalSpy.h"
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/UvcDevice.h"

#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <array>
#include <cstring>
#include <memory>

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

constexpr uint32_t kPackLen = 262144;
constexpr double kTestFrameRate = 200;

// A camera running its upgrade program with a file download under way, so that its video
// frames carry packets, and a camera object for it.
struct StreamingCamera
{
    StreamingCamera(test::UvcSimFixture& fx, int streamFormat, const QByteArray& content)
        : camera(fx.attach())
        , device(std::make_unique<UvcDevice>(fx.refOf(camera), UvcDevice::DevModeUvc))
        , spy(device.get(), &UvcDevice::streamVideoData)
        , file(content)
    {
        ok = camera->setSystemType(2) && device->open() == 0;
        device->setDevMode(UvcDevice::DevModeUpgrade);
        if (!file.isEmpty())
            ok = ok && startDownload(streamFormat);
    }

    bool startDownload(int streamFormat)
    {
        const QByteArray path("/tmp/stream.bin");
        std::array<uint8_t, 60> rec{};
        rec[0] = 10;  // the video format of downloads
        rec[1] = uint8_t(streamFormat);
        if (!camera->putFile(QString::fromLatin1(path), file) || !device->ugUpCmd(rec.data()))
            return false;
        rec.fill(0);
        qToLittleEndian(uint32_t(file.size()), rec.data() + 5);
        qToLittleEndian(kPackLen, rec.data() + 9);
        std::memcpy(rec.data() + 13, path.constData(), size_t(path.size()));
        return device->fileDownloadReq(rec.data());
    }

    // Every packet received so far is a well-formed packet of the file.
    bool packetsMatchFile() const
    {
        for (const QList<QVariant>& args : spy) {
            QByteArray packet = args.at(0).toByteArray();
            const uint32_t number = qFromLittleEndian<uint32_t>(packet.constData());
            const uint32_t crc = qFromLittleEndian<uint32_t>(packet.constData() + 4);
            const uint32_t length = qFromLittleEndian<uint32_t>(packet.constData() + 8);
            if (number == 0 || uint32_t(packet.size()) != length + 12)
                return false;
            if (packet.mid(12) != file.mid(int((number - 1) * kPackLen), int(length)))
                return false;
            std::memset(packet.data() + 4, 0, 4);
            if (Util::crc32ForBuf(packet.constData(), quint32(packet.size())) != crc)
                return false;
        }
        return true;
    }

    std::shared_ptr<sim::SimCamera> camera;
    std::unique_ptr<UvcDevice> device;
    test::QueuedSignalSpy spy;  // packets arrive on the capture's thread
    QByteArray file;
    bool ok = false;
};

QByteArray fileOf(int size, int seed)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 31 + seed) ^ (i >> 9));
    return out;
}

}  // namespace

class TestCaptureHooks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cutsPacketOutOfFrame_data();
    void cutsPacketOutOfFrame();
    void formatsOfCamera();
    void occupiedStream_data();
    void occupiedStream();
    void deliversPacketsOfDownload_data();
    void deliversPacketsOfDownload();
    void idleFramesCarryNoPacket();
    void activationAfterDeinitBuildsNewCapture();
    void secondCameraTakesCaptureOver();
    void deletedCameraDetachesItself();

private:
    sim::SimCapture& simCapture() { return m_fx->backend->simCapture(); }

    std::unique_ptr<test::UvcSimFixture> m_fx;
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
    QTest::newRow("MJPEG frame, packet fills the frame")
        << mjpegFrame << quint32(mjpegFrame - 12) << mjpegFrame;
    QTest::newRow("YUY2 frame, packet at offset 0, 100 bytes") << yuy2Frame << 100u << 112;
    QTest::newRow("YUY2 frame, 256 KiB packet") << yuy2Frame << 262144u << 262156;
    QTest::newRow("YUY2 frame, packet fills the frame")
        << yuy2Frame << quint32(yuy2Frame - 12) << yuy2Frame;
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

void TestCaptureHooks::init()
{
    m_fx = std::make_unique<test::UvcSimFixture>();
    QVERIFY(simCapture().setFrameRate(kTestFrameRate));
}

void TestCaptureHooks::cleanup()
{
    m_fx.reset();
}

void TestCaptureHooks::formatsOfCamera()
{
    StreamingCamera cam(*m_fx, 0, {});
    QVERIFY(cam.ok);
    const uint32_t both = platform::Capture::HasMotionJpeg1280x720
                          | platform::Capture::HasYuy2_640x360;
    QCOMPARE(cam.device->captureFormats(), both);

    UvcDevice unknown(someCamera(), UvcDevice::DevModeUvc);
    QCOMPARE(unknown.captureFormats(), 0u);
}

void TestCaptureHooks::occupiedStream_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("occupied");
    QTest::newRow("free") << "free" << false;
    QTest::newRow("held by another program") << "busy" << true;
    QTest::newRow("camera gone") << "detached" << true;
}

void TestCaptureHooks::occupiedStream()
{
    QFETCH(QString, situation);
    QFETCH(bool, occupied);

    StreamingCamera cam(*m_fx, 0, {});
    QVERIFY(cam.ok);
    if (situation == QLatin1String("busy"))
        cam.camera->updateFaults([](sim::SimFaults& f) { f.streamBusy = true; });
    if (situation == QLatin1String("detached"))
        QVERIFY(m_fx->bus().detach(cam.camera->locationId()));
    QCOMPARE(cam.device->streamIsOccupied(), occupied);
    if (occupied)
        QVERIFY(!cam.device->streamActivate(UvcDevice::ImageFormatMjpeg));
}

void TestCaptureHooks::deliversPacketsOfDownload_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("MJPEG 1280x720") << int(UvcDevice::ImageFormatMjpeg);
    QTest::newRow("YUY2 640x360") << int(UvcDevice::ImageFormatYuy2);
}

void TestCaptureHooks::deliversPacketsOfDownload()
{
    QFETCH(int, format);

    // Two full packets and a short last one.
    StreamingCamera cam(*m_fx, format, fileOf(2 * int(kPackLen) + 1000, 5));
    QVERIFY(cam.ok);
    QVERIFY(cam.device->streamActivate(UvcDevice::ImageFormat(format)));
    QVERIFY(cam.device->avCaptureReady());
    QTRY_VERIFY(cam.spy.size() >= 3);
    cam.device->streamDeactivate();
    QVERIFY(!simCapture().isRunning());

    QVERIFY(cam.packetsMatchFile());
    const QByteArray first = cam.spy.at(0).at(0).toByteArray();
    QCOMPARE(qFromLittleEndian<uint32_t>(first.constData()), 1u);
    QCOMPARE(first.size(), int(kPackLen) + 12);
}

void TestCaptureHooks::idleFramesCarryNoPacket()
{
    StreamingCamera cam(*m_fx, 0, {});
    QVERIFY(cam.ok);
    QVERIFY(cam.device->streamActivate(UvcDevice::ImageFormatYuy2));
    QTRY_VERIFY(simCapture().framesDelivered() >= 5);
    cam.device->streamDeactivate();
    cam.spy.flush();
    QCOMPARE(cam.spy.size(), 0);
}

void TestCaptureHooks::activationAfterDeinitBuildsNewCapture()
{
    StreamingCamera cam(*m_fx, 0, fileOf(100000, 9));
    QVERIFY(cam.ok);
    QVERIFY(cam.device->streamActivate(UvcDevice::ImageFormatMjpeg));
    QTRY_VERIFY(!cam.spy.isEmpty());

    cam.device->deinitAvCapture();
    QVERIFY(!cam.device->avCaptureReady());
    QVERIFY(!simCapture().isRunning());
    const qint64 delivered = simCapture().framesDelivered();

    QVERIFY(cam.device->streamActivate(UvcDevice::ImageFormatMjpeg));
    QVERIFY(cam.device->avCaptureReady());
    QTRY_VERIFY(simCapture().framesDelivered() > delivered + 2);
    cam.device->streamDeactivate();
    QVERIFY(cam.packetsMatchFile());
}

// A camera whose capture another camera took over sets it up again when it is activated: it
// never starts the other camera's stream, and stopping it leaves the other's alone.
void TestCaptureHooks::secondCameraTakesCaptureOver()
{
    StreamingCamera first(*m_fx, 0, fileOf(300000, 1));
    StreamingCamera second(*m_fx, 0, fileOf(300000, 2));
    QVERIFY(first.ok && second.ok);

    QVERIFY(first.device->streamActivate(UvcDevice::ImageFormatMjpeg));
    QTRY_VERIFY(!first.spy.isEmpty());
    QVERIFY(second.device->initAvCapture(UvcDevice::ImageFormatMjpeg));
    QVERIFY(!simCapture().isRunning());

    // The camera sends the file from its first packet again.
    QVERIFY(first.startDownload(0));
    first.spy.flush();
    first.spy.clear();
    QVERIFY(first.device->streamActivate(UvcDevice::ImageFormatMjpeg));
    QTRY_VERIFY(first.spy.size() >= 2);
    second.device->streamDeactivate();
    QVERIFY(simCapture().isRunning());
    first.device->streamDeactivate();

    second.spy.flush();
    QCOMPARE(second.spy.size(), 0);
    QVERIFY(first.packetsMatchFile());
}

void TestCaptureHooks::deletedCameraDetachesItself()
{
    auto cam = std::make_unique<StreamingCamera>(*m_fx, 1, fileOf(3 * int(kPackLen), 4));
    QVERIFY(cam->ok);
    QVERIFY(cam->device->streamActivate(UvcDevice::ImageFormatYuy2));
    QTRY_VERIFY(!cam->spy.isEmpty());

    // Deleted while frames keep coming: no frame may reach the half-destroyed object.
    cam->device.reset();
    QVERIFY(!simCapture().isRunning());
    const qint64 delivered = simCapture().framesDelivered();
    QTest::qWait(50);
    QCOMPARE(simCapture().framesDelivered(), delivered);
}

QTEST_GUILESS_MAIN(TestCaptureHooks)
#include "tst_capturehooks.moc"
