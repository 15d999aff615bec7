// The linux backend's video capture over the emulated uvcvideo kernel: formats, the stream
// another program holds, raw frames on the capture's own thread, and the ends of a capture.
#include "platform/linux/LinuxKernel.h"
#include "sim/bus/SimBackend.h"
#include "sim/camera/SimCamera.h"
#include "sim/transfer/SimCapture.h"
#include "sim/transfer/SimVideoFrames.h"
#include "tests/package/LogCapture.h"
#include "tests/platform/linux/CaptureScenarios.h"
#include "tests/platform/linux/emulation/EmulatedUvcDevice.h"
#include "tests/platform/linux/emulation/LinuxEmulation.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <linux/videodev2.h>

#include <atomic>
#include <cstring>
#include <functional>

using namespace vexa::pc;
using platform::Capture;

namespace {

constexpr uint32_t kFirst = 0x14100000;
constexpr uint32_t kSecond = 0x14200000;
constexpr double kFramesPerSecond = 500;

using Sink = test::CaptureSink;

struct Rig
{
    Rig() { sim.simCapture().setFrameRate(kFramesPerSecond); }

    Capture& capture() { return emulation.backend()->capture(); }
    std::shared_ptr<sim::SimCamera> attach(uint32_t locationId = kFirst)
    {
        sim::SimCameraConfig config;
        config.locationId = locationId;
        auto camera = sim.bus().attach(config);
        if (camera)
            emulation.kernel().waitPresent(locationId);
        return camera;
    }
    static QString idOf(const std::shared_ptr<sim::SimCamera>& camera)
    {
        return sim::SimCapture::uniqueIdOf(*camera);
    }

    // Another program takes the camera's stream: it sets the format on a handle of its own.
    int occupy(uint32_t locationId, uint32_t pixelFormat = V4L2_PIX_FMT_YUYV)
    {
        platform::LinuxKernel& kernel = emulation.kernel();
        const int fd = kernel.open(emulation.kernel().captureNode(locationId), O_RDWR);
        v4l2_format format;
        std::memset(&format, 0, sizeof format);
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.pixelformat = pixelFormat;
        return fd >= 0 && kernel.ioctl(fd, VIDIOC_S_FMT, &format) == 0 ? fd : -1;
    }

    // Another program streams from the camera in `pixelFormat` at 30 frames per second: its
    // handle, or -1 when the stream did not start.
    int streamFrom(uint32_t locationId, uint32_t pixelFormat)
    {
        const int fd = occupy(locationId, pixelFormat);
        v4l2_requestbuffers buffers;
        std::memset(&buffers, 0, sizeof buffers);
        buffers.count = 2;
        buffers.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffers.memory = V4L2_MEMORY_MMAP;
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        platform::LinuxKernel& kernel = emulation.kernel();
        if (fd >= 0 && kernel.ioctl(fd, VIDIOC_REQBUFS, &buffers) == 0
            && kernel.ioctl(fd, VIDIOC_STREAMON, &type) == 0)
            return fd;
        if (fd >= 0)
            kernel.close(fd);
        return -1;
    }

    sim::SimBackend sim;
    test::LinuxEmulation emulation{sim};
};

}  // namespace

class TestLinuxCapture : public QObject
{
    Q_OBJECT

private slots:
    void formatsOfferedAtThirtyFramesPerSecond_data();
    void formatsOfferedAtThirtyFramesPerSecond();
    void framesReachTheSinkUnconverted_data();
    void framesReachTheSinkUnconverted();
    void damagedFramesAsTheDriverHandsThemOn_data();
    void damagedFramesAsTheDriverHandsThemOn();
    void stopWaitsForTheFrameBeingDelivered();
    void streamHeldByAnotherProgramIsOccupied();
    void unplugDuringCaptureEndsTheStream();
    void detachSinkEndsOnlyItsOwnCapture();
    void stopFromTheFrameCallback();
    void initReleasesTheEarlierCapture();
    void secondStreamOnTheBusWithoutBandwidth_data();
    void secondStreamOnTheBusWithoutBandwidth();
};

void TestLinuxCapture::formatsOfferedAtThirtyFramesPerSecond_data()
{
    QTest::addColumn<uint>("bits");
    QTest::newRow("both") << uint(Capture::HasMotionJpeg1280x720 | Capture::HasYuy2_640x360);
    QTest::newRow("motion JPEG only") << uint(Capture::HasMotionJpeg1280x720);
    QTest::newRow("YUY2 only") << uint(Capture::HasYuy2_640x360);
    QTest::newRow("none") << 0u;
}

// The driver reports 1/30 s where the camera says 333333 x 100 ns: the same rate.
void TestLinuxCapture::formatsOfferedAtThirtyFramesPerSecond()
{
    QFETCH(uint, bits);
    Rig rig;
    const auto camera = rig.attach();
    QVERIFY(camera->setCaptureFormats(bits));
    QCOMPARE(rig.capture().formats(Rig::idOf(camera)), bits);
    Sink sink;
    QCOMPARE(rig.capture().init(Rig::idOf(camera), Capture::Yuy2_640x360, &sink),
             (bits & Capture::HasYuy2_640x360) != 0);
    rig.capture().destroy();
    QCOMPARE(rig.capture().formats(QStringLiteral("0x14200000357501")), 0u);
    QCOMPARE(rig.emulation.kernel().openFiles(), 0);
}

void TestLinuxCapture::framesReachTheSinkUnconverted_data()
{
    QTest::addColumn<int>("format");
    for (const test::CaptureFormatRow& row : test::kCaptureFormats)
        QTest::newRow(row.name) << row.format;
}

void TestLinuxCapture::framesReachTheSinkUnconverted()
{
    QFETCH(int, format);
    Rig rig;
    const auto camera = rig.attach();
    Sink sink;
    QVERIFY(rig.capture().init(Rig::idOf(camera), format, &sink));
    QVERIFY(!rig.capture().isOccupied(Rig::idOf(camera)));  // ours
    rig.capture().start();
    QTRY_VERIFY(sink.frames() >= 3);
    const QByteArray last = sink.last();
    const std::optional<uint32_t> sequence = sim::SimVideoFrames::sequenceOf(last);
    QVERIFY(sequence.has_value());
    QCOMPARE(last, sim::SimVideoFrames::numbered(format, *sequence));
    QVERIFY(sink.inOrder(3));
    QVERIFY(sink.thread() != QThread::currentThread());
    rig.capture().stop();
    const int frames = sink.frames();
    rig.capture().start();
    QTRY_VERIFY(sink.frames() > frames + 2);
    rig.capture().destroy();
    QCOMPARE(rig.emulation.kernel().openFiles(), 0);
}

void TestLinuxCapture::damagedFramesAsTheDriverHandsThemOn_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("handedOn");
    // uvcvideo with its default options: a motion JPEG frame cut short carries no error flag; an
    // uncompressed one of the wrong size is marked bad and its buffer queued again unseen.
    QTest::newRow("motion JPEG") << int(Capture::MotionJpeg1280x720) << true;
    QTest::newRow("YUY2") << int(Capture::Yuy2_640x360) << false;
}

// What the driver hands on reaches the sink as it is (the camera code checks every packet);
// what it drops never does, and the frames after it come again.
void TestLinuxCapture::damagedFramesAsTheDriverHandsThemOn()
{
    QFETCH(int, format);
    QFETCH(bool, handedOn);
    constexpr size_t kKept = 100;
    Rig rig;
    const auto camera = rig.attach();
    Sink sink;
    std::atomic<int> cut{0};
    sink.onFrame = [&] {
        if (sink.last().size() == int(kKept))
            ++cut;
    };
    QVERIFY(rig.capture().init(Rig::idOf(camera), format, &sink));
    rig.emulation.kernel().device(kFirst)->stream().cutNextFrames(3, kKept);
    rig.capture().start();
    QTRY_VERIFY(sink.frames() >= 6);
    QVERIFY(sim::SimVideoFrames::sequenceOf(sink.last()).has_value());
    QCOMPARE(cut.load(), handedOn ? 3 : 0);
    rig.capture().destroy();
}

// stop() returns only once the frame being handed over has been taken.
void TestLinuxCapture::stopWaitsForTheFrameBeingDelivered()
{
    Rig rig;
    const auto camera = rig.attach();
    Sink sink;
    QSemaphore entered;
    QSemaphore gate;
    std::atomic<bool> done{false};
    sink.onFrame = [&] {
        if (done)
            return;
        entered.release();
        gate.acquire();
        done = true;
    };
    QVERIFY(rig.capture().init(Rig::idOf(camera), Capture::Yuy2_640x360, &sink));
    rig.capture().start();
    QVERIFY(entered.tryAcquire(1, 5000));
    std::atomic<bool> doneWhenStopped{false};
    std::unique_ptr<QThread> stopper(QThread::create([&] {
        rig.capture().stop();
        doneWhenStopped = done.load();
    }));
    stopper->start();
    gate.release();
    QVERIFY(stopper->wait(5000));
    QVERIFY(doneWhenStopped);
    rig.capture().destroy();
}

void TestLinuxCapture::streamHeldByAnotherProgramIsOccupied()
{
    Rig rig;
    const auto camera = rig.attach();
    const QString id = Rig::idOf(camera);
    QVERIFY(!rig.capture().isOccupied(id));
    QCOMPARE(rig.emulation.kernel().openFiles(), 0);
    const int other = rig.occupy(kFirst);
    QVERIFY(other >= 0);
    test::LogCapture log;
    QVERIFY(rig.capture().isOccupied(id));
    Sink sink;
    QVERIFY(!rig.capture().init(id, Capture::MotionJpeg1280x720, &sink));
    QVERIFY(!log.messages(QtWarningMsg).isEmpty());
    QVERIFY(log.messages(QtWarningMsg).last().contains(QLatin1String("another program")));
    rig.emulation.kernel().close(other);
    QVERIFY(!rig.capture().isOccupied(id));
    // The simulated camera's own busy switch is another program for the emulated driver too.
    camera->updateFaults([](sim::SimFaults& f) { f.streamBusy = true; });
    QVERIFY(rig.capture().isOccupied(id));
    QVERIFY(rig.capture().isOccupied(QStringLiteral("0x14200000357501")));  // no such camera
}

void TestLinuxCapture::unplugDuringCaptureEndsTheStream()
{
    Rig rig;
    const auto camera = rig.attach();
    Sink sink;
    QVERIFY(rig.capture().init(Rig::idOf(camera), Capture::MotionJpeg1280x720, &sink));
    rig.capture().start();
    QTRY_VERIFY(sink.frames() >= 2);
    const QString ended = QStringLiteral("Video capture ended: the camera's stream is gone");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(ended));
    test::LogCapture log;
    QVERIFY(rig.sim.bus().detach(kFirst));
    QVERIFY(rig.emulation.kernel().waitAbsent(kFirst));
    // The capture thread may still hand over a frame the driver filled before the unplug; once
    // it has seen the stream gone, nothing more arrives, also not through stop().
    QTRY_VERIFY(log.messages(QtWarningMsg).contains(ended));
    const int frames = sink.frames();
    rig.capture().stop();
    QCOMPARE(sink.frames(), frames);
    rig.capture().destroy();
    QCOMPARE(rig.emulation.kernel().openFiles(), 0);
    QCOMPARE(rig.capture().formats(Rig::idOf(camera)), 0u);
}

void TestLinuxCapture::detachSinkEndsOnlyItsOwnCapture()
{
    Rig rig;
    const auto camera = rig.attach();
    Sink sink;
    Sink stranger;
    QVERIFY(rig.capture().init(Rig::idOf(camera), Capture::Yuy2_640x360, &sink));
    rig.capture().start();
    QTRY_VERIFY(sink.frames() >= 1);
    rig.capture().detachSink(&stranger);
    const int frames = sink.frames();
    QTRY_VERIFY(sink.frames() > frames);
    rig.capture().detachSink(&sink);
    const int last = sink.frames();
    QCOMPARE(rig.emulation.kernel().openFiles(), 0);
    rig.capture().start();  // nothing to start any more
    QCOMPARE(sink.frames(), last);
    QCOMPARE(stranger.frames(), 0);
}

void TestLinuxCapture::stopFromTheFrameCallback()
{
    Rig rig;
    const auto camera = rig.attach();
    Sink sink;
    Capture& capture = rig.capture();
    sink.onFrame = [&] { capture.stop(); };
    QVERIFY(capture.init(Rig::idOf(camera), Capture::Yuy2_640x360, &sink));
    capture.start();
    QTRY_COMPARE(sink.frames(), 1);
    sink.onFrame = nullptr;
    capture.start();
    QTRY_VERIFY(sink.frames() > 3);
    capture.destroy();
    QCOMPARE(rig.emulation.kernel().openFiles(), 0);
}

void TestLinuxCapture::initReleasesTheEarlierCapture()
{
    Rig rig;
    const auto first = rig.attach(kFirst);
    const auto second = rig.attach(kSecond);
    Sink sink;
    QVERIFY(rig.capture().init(Rig::idOf(first), Capture::Yuy2_640x360, &sink));
    QVERIFY(rig.capture().init(Rig::idOf(second), Capture::Yuy2_640x360, &sink));
    QCOMPARE(rig.emulation.kernel().openFiles(), 1);
    const int other = rig.occupy(kFirst);
    QVERIFY(other >= 0);
    rig.emulation.kernel().close(other);
    rig.capture().destroy();
}

void TestLinuxCapture::secondStreamOnTheBusWithoutBandwidth_data()
{
    // A high-speed bus gives isochronous streams 100 µs of each 125 µs microframe. A packet of
    // 3072 bytes (motion JPEG 1280x720) takes 61 µs of it, one of 2048 (YUY2 640x360 at 30 fps)
    // 41 µs; bulk takes none.
    QTest::addColumn<uint32_t>("otherFormat");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("bulk");
    QTest::addColumn<bool>("refused");
    QTest::newRow("jpeg beside jpeg: 122 us")
        << uint32_t(V4L2_PIX_FMT_MJPEG) << int(Capture::MotionJpeg1280x720) << false << true;
    QTest::newRow("yuy2 beside jpeg: 102 us")
        << uint32_t(V4L2_PIX_FMT_MJPEG) << int(Capture::Yuy2_640x360) << false << true;
    QTest::newRow("yuy2 beside yuy2: 82 us")
        << uint32_t(V4L2_PIX_FMT_YUYV) << int(Capture::Yuy2_640x360) << false << false;
    QTest::newRow("jpeg over bulk beside jpeg")
        << uint32_t(V4L2_PIX_FMT_MJPEG) << int(Capture::MotionJpeg1280x720) << true << false;
}

// The host controller refuses a stream the bus has no room for: the capture says why, delivers
// nothing, stops and lets go of the camera; once the other stream ends, it starts.
void TestLinuxCapture::secondStreamOnTheBusWithoutBandwidth()
{
    QFETCH(uint32_t, otherFormat);
    QFETCH(int, format);
    QFETCH(bool, bulk);
    QFETCH(bool, refused);
    Rig rig;
    rig.attach(kFirst);
    const auto camera = rig.attach(kSecond);
    if (bulk)
        camera->setStreaming(sim::SimCamera::Streaming::Bulk);
    const int other = rig.streamFrom(kFirst, otherFormat);
    QVERIFY(other >= 0);
    Sink sink;
    test::LogCapture log;
    QVERIFY(rig.capture().init(Rig::idOf(camera), format, &sink));
    rig.capture().start();
    if (refused) {
        QTRY_VERIFY(!log.messages(QtWarningMsg).isEmpty());
        QVERIFY2(log.messages(QtWarningMsg)
                     .last()
                     .contains(QLatin1String("the USB bus has no bandwidth left for this stream")),
                 qPrintable(log.messages(QtWarningMsg).last()));
        QTRY_COMPARE(rig.emulation.kernel().openFiles(), 1);  // the other program's alone
        rig.capture().stop();
        QCOMPARE(sink.frames(), 0);
        rig.emulation.kernel().close(other);
        QVERIFY(rig.capture().init(Rig::idOf(camera), format, &sink));
        rig.capture().start();
    }
    QTRY_VERIFY(sink.frames() >= 2);
    rig.capture().destroy();
    if (!refused)
        rig.emulation.kernel().close(other);
    QCOMPARE(rig.emulation.kernel().openFiles(), 0);
}

QTEST_GUILESS_MAIN(TestLinuxCapture)
#include "tst_linuxcapture.moc"
