#include "SimTransferSupport.h"
#include "sim/control/SimControlInterpreter.h"
#include "sim/transfer/SimCapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>

using namespace vexa::pc::sim;
using namespace vexa::pc::sim::test;
using vexa::pc::platform::Capture;
using vexa::pc::platform::FrameSink;

namespace {

// Keeps every frame; runs `hook` (if set) inside the callback.
class Sink : public FrameSink
{
public:
    void onCapturedFrame(const uint8_t* data, size_t length) override
    {
        {
            QMutexLocker locker(&m_mutex);
            m_frames << QByteArray(reinterpret_cast<const char*>(data), int(length));
        }
        inside.store(true);
        if (hook)
            hook();
        inside.store(false);
    }

    QList<QByteArray> frames() const
    {
        QMutexLocker locker(&m_mutex);
        return m_frames;
    }
    int count() const { return frames().size(); }

    std::function<void()> hook;
    std::atomic<bool> inside{false};

private:
    mutable QMutex m_mutex;
    QList<QByteArray> m_frames;
};

uint32_t le32At(const QByteArray& bytes, int offset)
{
    uint32_t value = 0;
    for (int b = 0; b < 4; ++b)
        value |= uint32_t(uint8_t(bytes.at(offset + b))) << (8 * b);
    return value;
}

// True when the capture layer's cut finds a packet: the length at bytes 8-11 plus the 12
// header bytes fits the frame.
bool carriesPacket(const QByteArray& frame)
{
    return frame.size() >= 12 && uint64_t(le32At(frame, 8)) + 12 <= uint64_t(frame.size());
}

QList<QByteArray> packetsIn(const QList<QByteArray>& frames)
{
    QList<QByteArray> packets;
    for (const QByteArray& frame : frames) {
        if (carriesPacket(frame))
            packets << frame.left(int(le32At(frame, 8)) + 12);
    }
    return packets;
}

struct CaptureFixture : SimFixture
{
    CaptureFixture()
        : capture(backend->simCapture())
        , id(SimCapture::uniqueIdOf(*camera))
    {
        capture.setFrameRate(1000);
    }

    // The upgrade program set to send `file` in `packetLength` packets in frames of `format`.
    void startDownload(int format, const QByteArray& file, uint32_t packetLength)
    {
        camera->setSystemType(2);
        camera->putFile(QStringLiteral("/log/vexa_log.tar.gz"), file);
        set(xu(), 5, QByteArray(1, char(10)) + QByteArray(1, char(format)), 60);
        set(xu(), 4,
            QByteArray(1, '\0') + le32(0) + le32(0) + le32(packetLength)
                + terminated("/log/vexa_log.tar.gz"),
            60);
    }

    SimCapture& capture;
    QString id;
    Sink sink;
};

}  // namespace

// The sim capture: formats, occupation, frames with and without packets, and the guarantees of
// stop and detachSink. Packet headers come from tests/sim/make_expected.py.
class TestSimCapture : public QObject
{
    Q_OBJECT

private slots:
    void formatsAndOccupation()
    {
        CaptureFixture sim;
        QCOMPARE(sim.id, QStringLiteral("0x1410000035750101"));
        QCOMPARE(sim.capture.formats(sim.id),
                 uint32_t(Capture::HasMotionJpeg1280x720 | Capture::HasYuy2_640x360));
        QCOMPARE(sim.capture.formats(QStringLiteral("0x1420000035750101")), 0u);
        QVERIFY(!sim.capture.isOccupied(sim.id));
        QVERIFY(sim.capture.isOccupied(QStringLiteral("0x1420000035750101")));
        QVERIFY(!sim.capture.init(QStringLiteral("0x1420000035750101"), 0, &sim.sink));
        sim.camera->updateFaults([](SimFaults& f) { f.streamBusy = true; });
        QVERIFY(sim.capture.isOccupied(sim.id));
        QVERIFY(!sim.capture.init(sim.id, 0, &sim.sink));
        sim.capture.start();
        QVERIFY(!sim.capture.isRunning());
        sim.camera->clearFaults();
        QVERIFY(sim.capture.init(sim.id, 0, &sim.sink));
    }

    // A camera offers the formats it is set to, from a test or the control socket, and a
    // capture opens only in one of them.
    void offeredFormats_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<uint>("formats");  // what the camera offers afterwards
        QTest::newRow("YUY2 only") << "set formats yuy2" << uint(Capture::HasYuy2_640x360);
        QTest::newRow("motion JPEG only")
            << "set formats mjpeg" << uint(Capture::HasMotionJpeg1280x720);
        QTest::newRow("both") << "set formats yuy2,mjpeg"
                              << uint(Capture::HasMotionJpeg1280x720 | Capture::HasYuy2_640x360);
        QTest::newRow("none") << "set formats none" << 0u;
    }

    void offeredFormats()
    {
        QFETCH(QString, command);
        QFETCH(uint, formats);
        CaptureFixture sim;
        SimControlInterpreter control(sim.backend->bus());
        QCOMPARE(control.execute(command), QStringLiteral("ok"));
        QCOMPARE(sim.capture.formats(sim.id), formats);
        QCOMPARE(sim.capture.init(sim.id, Capture::MotionJpeg1280x720, &sim.sink),
                 bool(formats & Capture::HasMotionJpeg1280x720));
        QCOMPARE(sim.capture.init(sim.id, Capture::Yuy2_640x360, &sim.sink),
                 bool(formats & Capture::HasYuy2_640x360));
        QVERIFY(control.execute(QStringLiteral("set formats h264"))
                    .startsWith(QStringLiteral("error formats is none or")));
        QVERIFY(!sim.camera->setCaptureFormats(4));
        QCOMPARE(sim.capture.formats(sim.id), formats);
    }

    // Without a download, frames show a grey picture that does not read as a packet; the main
    // system's carry their number in the stream, one more each time: "KSEQ" and the number
    // (little-endian) as the last 8 bytes of a YUY2 picture, or in a JPEG comment right after
    // the start of the image.
    void idleFrames_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("system");
        QTest::newRow("motion JPEG, main system") << 0 << 1;
        QTest::newRow("YUY2, main system") << 1 << 1;
        QTest::newRow("motion JPEG, upgrade program") << 0 << 2;
        QTest::newRow("YUY2, upgrade program") << 1 << 2;
    }

    void idleFrames()
    {
        QFETCH(int, format);
        QFETCH(int, system);
        CaptureFixture sim;
        sim.camera->setSystemType(system);
        QVERIFY(sim.capture.init(sim.id, format, &sim.sink));
        sim.capture.start();
        QTRY_VERIFY(sim.sink.count() >= 3);
        sim.capture.stop();
        const bool numbered = system == 1;
        const QList<QByteArray> frames = sim.sink.frames();
        for (int i = 0; i < frames.size(); ++i) {
            const QByteArray& frame = frames.at(i);
            QVERIFY(!carriesPacket(frame));
            QByteArray mark = "KSEQ";
            mark.append(char(i)).append(3, '\0');  // frame i of a camera that sent none before
            if (format == 1) {
                QByteArray grey(640 * 360 * 2, char(0x80));
                if (numbered)
                    grey.replace(grey.size() - 8, 8, mark);
                QCOMPARE(frame, grey);
            } else {
                const QByteArray comment = QByteArray::fromHex("fffe000a") + mark;
                QVERIFY(frame.startsWith(QByteArray::fromHex("ffd8")
                                         + (numbered ? comment : QByteArray())
                                         + QByteArray::fromHex("ffe000104a464946")));
                QVERIFY(frame.endsWith(QByteArray::fromHex("ffd9")));
            }
        }
    }

    void downloadPacketsInFrames_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("motion JPEG 1280x720") << 0;
        QTest::newRow("YUY2 640x360") << 1;
    }

    // One packet a frame, at offset 0: [number][CRC-32 with its field 0][length][payload].
    void downloadPacketsInFrames()
    {
        QFETCH(int, format);
        CaptureFixture sim;
        const QByteArray file = pattern(300);
        sim.startDownload(format, file, 128);
        QVERIFY(sim.capture.init(sim.id, format, &sim.sink));
        sim.capture.start();
        QTRY_COMPARE(packetsIn(sim.sink.frames()).size(), 3);
        QTRY_VERIFY(sim.sink.count() >= 5);  // idle frames after the last packet
        sim.capture.stop();
        const QList<QByteArray> frames = sim.sink.frames();
        const QList<QByteArray> packets = packetsIn(frames);
        QCOMPARE(packets.size(), 3);
        const char* headers[] = {"010000003c18900080000000", "020000009de8d4d480000000",
                                 "03000000d39c620a2c000000"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(packets.at(i).left(12).toHex(), QByteArray(headers[i]));
            QCOMPARE(packets.at(i).mid(12), file.mid(i * 128, 128));
        }
        const QByteArray first = *std::find_if(frames.begin(), frames.end(), carriesPacket);
        if (format == 1)
            QCOMPARE(first.size(), 640 * 360 * 2);
        else
            QCOMPARE(first.toHex(), (packets.at(0) + QByteArray::fromHex("ffd9")).toHex());
        // finish
        QCOMPARE(sim.set(sim.xu(), 4,
                         QByteArray(1, char(2)) + le32(0) + le32(0) + le32(128)
                             + terminated("/log/vexa_log.tar.gz"),
                         60),
                 60);
        QCOMPARE(sim.get(vexa::pc::platform::UvcRequest::GetCur, sim.xu(), 4, 60).left(1).toHex(),
                 QByteArray("02"));
    }

    void largeFileInFullSizePackets()
    {
        CaptureFixture sim;
        const QByteArray file = pattern(700 * 1024);
        sim.startDownload(1, file, 262144);
        QVERIFY(sim.capture.init(sim.id, 1, &sim.sink));
        sim.capture.start();
        QTRY_COMPARE(packetsIn(sim.sink.frames()).size(), 3);
        sim.capture.stop();
        QByteArray joined;
        for (const QByteArray& packet : packetsIn(sim.sink.frames()))
            joined += packet.mid(12);
        QCOMPARE(joined, file);
    }

    // Packets go out only in frames of the format chosen for downloads.
    void packetsOnlyInTheDownloadFormat()
    {
        CaptureFixture sim;
        sim.startDownload(1, pattern(300), 128);
        QVERIFY(sim.capture.init(sim.id, 0, &sim.sink));
        sim.capture.start();
        QTRY_VERIFY(sim.sink.count() >= 10);
        sim.capture.stop();
        QVERIFY(packetsIn(sim.sink.frames()).isEmpty());
    }

    // A skipped packet and a damaged checksum; the resume request sends from the packet named.
    void packetFaultsAndResume()
    {
        CaptureFixture sim;
        sim.camera->updateFaults([](SimFaults& f) {
            f.packetSeq = {1, SimCountedFault::times(1)};
            f.packetCrc = {3, SimCountedFault::times(1)};
        });
        sim.startDownload(0, pattern(300), 128);
        QVERIFY(sim.capture.init(sim.id, 0, &sim.sink));
        sim.capture.start();
        QTRY_COMPARE(packetsIn(sim.sink.frames()).size(), 2);
        QCOMPARE(sim.set(sim.xu(), 4,
                         QByteArray(1, char(3)) + le32(1) + le32(0) + le32(128)
                             + terminated("/log/vexa_log.tar.gz"),
                         60),
                 60);
        QTRY_COMPARE(packetsIn(sim.sink.frames()).size(), 5);
        sim.capture.stop();
        QStringList seen;
        for (const QByteArray& packet : packetsIn(sim.sink.frames()))
            seen << packet.left(8).toHex();
        QCOMPARE(seen, QStringList({"020000009de8d4d4", "03000000d29c620a", "010000003c189000",
                                    "020000009de8d4d4", "03000000d39c620a"}));
    }

    // stop() returns only once the frame being handed over is done, and no frame follows it.
    void stopWaitsForTheFrameBeingDelivered()
    {
        CaptureFixture sim;
        QSemaphore entered;
        QSemaphore release;
        std::atomic<bool> blockOnce{true};
        sim.sink.hook = [&] {
            if (blockOnce.exchange(false)) {
                entered.release();
                release.acquire();
            }
        };
        QVERIFY(sim.capture.init(sim.id, 1, &sim.sink));
        sim.capture.start();
        QVERIFY(entered.tryAcquire(1, 5000));
        std::atomic<bool> stopped{false};
        QThread* stopper = QThread::create([&] {
            sim.capture.stop();
            stopped.store(true);
        });
        stopper->start();
        QTest::qWait(50);
        QVERIFY(!stopped.load());
        QVERIFY(sim.sink.inside.load());
        release.release();
        QVERIFY(stopper->wait(5000));
        delete stopper;
        QVERIFY(stopped.load());
        QVERIFY(!sim.sink.inside.load());
        const int count = sim.sink.count();
        QTest::qWait(30);
        QCOMPARE(sim.sink.count(), count);
        QVERIFY(!sim.capture.isRunning());
        sim.capture.start();  // the capture survives a stop
        QTRY_VERIFY(sim.sink.count() > count);
        sim.capture.destroy();
    }

    void detachSinkEndsDeliveryToThatSink()
    {
        CaptureFixture sim;
        Sink other;
        QVERIFY(sim.capture.init(sim.id, 0, &sim.sink));
        sim.capture.start();
        QTRY_VERIFY(sim.sink.count() >= 2);
        sim.capture.detachSink(&other);  // not the receiver: nothing changes
        QVERIFY(sim.capture.isRunning());
        sim.capture.detachSink(&sim.sink);
        QVERIFY(!sim.capture.isRunning());
        const int count = sim.sink.count();
        sim.capture.start();  // the capture is gone with its receiver
        QTest::qWait(30);
        QCOMPARE(sim.sink.count(), count);
    }

    // A receiver may detach itself from inside its own callback.
    void detachFromInsideTheCallback()
    {
        CaptureFixture sim;
        std::atomic<int> calls{0};
        sim.sink.hook = [&] {
            if (++calls == 2)
                sim.capture.detachSink(&sim.sink);
        };
        QVERIFY(sim.capture.init(sim.id, 0, &sim.sink));
        sim.capture.start();
        QTRY_COMPARE(calls.load(), 2);
        QTest::qWait(30);
        QCOMPARE(calls.load(), 2);
        QVERIFY(sim.capture.init(sim.id, 1, &sim.sink));  // a new capture after that
        sim.capture.start();
        QTRY_VERIFY(calls.load() > 2);
        sim.capture.destroy();
    }

    // A receiver that starts a new capture from inside its callback gets one stream, not two.
    void restartFromInsideTheCallback()
    {
        CaptureFixture sim;
        std::atomic<int> calls{0};
        std::atomic<int> concurrent{0};
        std::atomic<bool> overlapped{false};
        sim.sink.hook = [&] {
            if (++concurrent > 1)
                overlapped.store(true);
            if (++calls == 2) {
                QVERIFY(sim.capture.init(sim.id, 1, &sim.sink));
                sim.capture.start();
            }
            QThread::usleep(200);
            --concurrent;
        };
        QVERIFY(sim.capture.init(sim.id, 0, &sim.sink));
        sim.capture.start();
        QTRY_VERIFY(calls.load() >= 40);
        sim.capture.destroy();
        QVERIFY(!overlapped.load());
        QCOMPARE(sim.sink.frames().last().size(), 640 * 360 * 2);
    }

    void aDetachedCameraSendsNoFrames()
    {
        CaptureFixture sim;
        QVERIFY(sim.capture.init(sim.id, 0, &sim.sink));
        sim.capture.start();
        QTRY_VERIFY(sim.sink.count() >= 1);
        sim.backend->bus().detach(sim.camera->locationId());
        const int count = sim.sink.count();
        QTest::qWait(30);
        QVERIFY(sim.sink.count() <= count + 1);  // at most the frame that was on its way
        sim.capture.destroy();
    }
};

QTEST_GUILESS_MAIN(TestSimCapture)
#include "tst_simcapture.moc"
