#include "SimMonitorLog.h"
#include "SimTransferSupport.h"
#include "sim/control/SimControlInterpreter.h"
#include "sim/transfer/SimCapture.h"

#include <QtTest>

using namespace vexa::pc::sim;
using namespace vexa::pc::sim::test;
using vexa::pc::platform::FrameSink;
using vexa::pc::platform::UvcRequest;

namespace {

constexpr uint32_t kLocation = 0x14100000;

// System command 0x061 for 192.168.5.20, port 10086 and `mode` (0 over USB, 3 over the network).
QByteArray upgradeRequest(uint8_t mode)
{
    return QByteArray::fromHex("1405a8c06627") + QByteArray(1, char(mode));
}

// A camera that restarts quickly and is watched by a bus monitor.
struct RestartFixture : SimFixture
{
    RestartFixture()
    {
        camera->setRestartDelayMs(30);
        backend->bus().startMonitor([this](const vexa::pc::platform::UsbDeviceRef& ref,
                                           bool arrived) { log.add(ref, arrived); });
    }
    // The log goes before the bus: no report may reach it after this.
    ~RestartFixture() { backend->bus().stopMonitor(); }

    // Writes one request frame without reading a reply: the camera may be gone after it.
    int send(uint8_t receiver, uint16_t word, const QByteArray& payload)
    {
        SimFrame frame;
        frame.flags = 0x12;
        frame.seq = 9;
        frame.sender = 0xE;
        frame.receiver = receiver;
        frame.command = word;
        frame.payload = payload;
        return set(xu(), 2, SimFrameCodec::encode(frame), 60);
    }

    bool reopen()
    {
        control = backend->bus().openVideoControl(SimBus::refOf(*camera));
        return control != nullptr;
    }

    // The system type the camera reports in its device information (byte 32 of the data).
    int reportedSystemType() { return uint8_t(command(8, 0x8065, {}).at(1 + 32)); }

    // The monitor reports the camera present, then its restart.
    QStringList leftAndBack() const { return {"+ 14100000", "- 14100000", "+ 14100000"}; }
    QStringList left() const { return {"+ 14100000", "- 14100000"}; }

    MonitorLog log;
};

struct FrameCounter : FrameSink
{
    void onCapturedFrame(const uint8_t*, size_t) override { frames.fetchAndAddOrdered(1); }
    QAtomicInt frames;
};

}  // namespace

// A camera restarting into its upgrade program and back: it leaves the bus and returns at the
// same location id as a new boot.
class TestSimRestart : public QObject
{
    Q_OBJECT

private slots:
    void upgradeRequestOverUsbRestartsIntoTheUpgradeProgram()
    {
        RestartFixture sim;
        QCOMPARE(sim.reportedSystemType(), 1);
        const auto before = sim.control;
        QCOMPARE(sim.send(8, 0x8061, upgradeRequest(0)), 60);
        QVERIFY(!sim.camera->isAttached());
        uint8_t buffer[60] = {};
        QCOMPARE(before->request(UvcRequest::GetCur, sim.xu(), 6, buffer, 60), -1);
        QTRY_COMPARE(sim.log.snapshot(), sim.leftAndBack());
        QCOMPARE(sim.camera->bootCount(), 1u);
        QCOMPARE(sim.camera->systemType(), 2);
        QCOMPARE(before->request(UvcRequest::GetCur, sim.xu(), 6, buffer, 60),
                 -1);  // the old handle stays dead
        QVERIFY(sim.reopen());
        QCOMPARE(sim.camera->locationId(), kLocation);
        QCOMPARE(sim.reportedSystemType(), 2);
        QCOMPARE(sim.get(UvcRequest::GetCur, sim.xu(), 6, 60).left(18),
                 QByteArray("010203.VX_upgrade", 18));
        const QList<SimRequestRecord> records = sim.camera->requestRecords();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().address, QStringLiteral("192.168.5.20"));
        QCOMPARE(records.first().port, 10086);
        QCOMPARE(records.first().mode, 0);
    }

    void networkUpgradeRequestIsOnlyNoted()
    {
        RestartFixture sim;
        QCOMPARE(sim.command(8, 0x8061, upgradeRequest(3)).toHex(), QByteArray("00"));
        QVERIFY(sim.camera->isAttached());
        QCOMPARE(sim.camera->systemType(), 1);
        QCOMPARE(sim.camera->requestRecords().size(), 1);
    }

    void rebootLeavesTheUpgradeProgramForTheMainSystem()
    {
        RestartFixture sim;
        sim.camera->setSystemType(2);
        QCOMPARE(sim.set(sim.xu(), 3, terminated("reboot"), 60), 60);
        QTRY_COMPARE(sim.log.snapshot(), sim.leftAndBack());
        QVERIFY(sim.reopen());
        QCOMPARE(sim.camera->systemType(), 1);
        QCOMPARE(sim.reportedSystemType(), 1);
        // Other shell commands do not restart it.
        sim.camera->setSystemType(2);
        QCOMPARE(sim.set(sim.xu(), 3, terminated("sync"), 60), 60);
        QVERIFY(sim.camera->isAttached());
    }

    void restartDelayIsCameraTime()
    {
        RestartFixture sim;
        QVERIFY(sim.camera->setRestartDelayMs(20000));
        QVERIFY(!sim.camera->setRestartDelayMs(-1));
        QCOMPARE(sim.camera->restartDelayMs(), 20000);
        QVERIFY(sim.camera->setTimeScale(1000));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(sim.camera->restart(2));
        QTRY_VERIFY(sim.camera->isAttached());
        QVERIFY2(clock.elapsed() < 10000, "20 s of camera time at 1000 times the speed");
        QVERIFY(!sim.camera->restart(3));
    }

    void cameraThatDoesNotComeBack()
    {
        RestartFixture sim;
        sim.camera->updateFaults([](SimFaults& f) { f.noReturn = SimCountedFault::times(1); });
        QVERIFY(sim.camera->restart(2));
        QTRY_COMPARE(sim.log.snapshot(), sim.left());
        // Its location stays free: a new camera may take it.
        QVERIFY(!sim.backend->bus().camera(kLocation));
        QVERIFY(!sim.camera->isAttached());
        QCOMPARE(sim.backend->bus().attach(SimCameraConfig())->locationId(), kLocation);
    }

    void detachWhileRestartingCancelsTheReturn()
    {
        RestartFixture sim;
        sim.camera->setRestartDelayMs(60000);
        QVERIFY(sim.camera->restart(2));
        QTRY_COMPARE(sim.log.snapshot(), sim.left());
        QString error;
        SimCameraConfig sameLocation;
        sameLocation.locationId = kLocation;
        QVERIFY(!sim.backend->bus().attach(sameLocation, &error));  // still its place
        QVERIFY(error.contains(QLatin1String("taken")));
        QVERIFY(sim.backend->bus().detach(kLocation));
        QVERIFY(!sim.backend->bus().detach(kLocation));
        QVERIFY(sim.backend->bus().attach(sameLocation));
    }

    // A capture set up before the restart delivers nothing once the camera is back.
    void captureEndsWithTheBoot()
    {
        RestartFixture sim;
        SimCapture& capture = sim.backend->simCapture();
        capture.setFrameRate(500);
        FrameCounter sink;
        QVERIFY(capture.init(SimCapture::uniqueIdOf(*sim.camera), 0, &sink));
        capture.start();
        QTRY_VERIFY(sink.frames.loadAcquire() > 2);
        QVERIFY(sim.camera->restart(2));
        QTRY_COMPARE(sim.log.snapshot(), sim.leftAndBack());
        const int seen = sink.frames.loadAcquire();
        QTest::qWait(50);  // no frame may come
        QCOMPARE(sink.frames.loadAcquire(), seen);
        capture.destroy();
        QVERIFY(capture.init(SimCapture::uniqueIdOf(*sim.camera), 0, &sink));
        capture.start();
        QTRY_VERIFY(sink.frames.loadAcquire() > seen);
        capture.destroy();
    }

    void controlSocketSettings()
    {
        RestartFixture sim;
        SimControlInterpreter control(sim.backend->bus());
        QCOMPARE(control.execute(QStringLiteral("set restart_delay_ms 250")), QStringLiteral("ok"));
        QCOMPARE(sim.camera->restartDelayMs(), 250);
        QCOMPARE(control.execute(QStringLiteral("set restart_delay_ms -5")),
                 QStringLiteral("error restart_delay_ms is a number of milliseconds"));
        QCOMPARE(control.execute(QStringLiteral("set ug_version 1.1.25.0")), QStringLiteral("ok"));
        QCOMPARE(sim.camera->upgradeProgramVersion(), QStringLiteral("1.1.25.0"));
        QCOMPARE(control.execute(QStringLiteral("set ug_version 1.1")),
                 QStringLiteral("error bad upgrade program version 1.1"));
        QCOMPARE(control.execute(QStringLiteral("fault no_return count=1")), QStringLiteral("ok"));
        QVERIFY(sim.camera->faults().noReturn.isActive());
    }
};

QTEST_GUILESS_MAIN(TestSimRestart)
#include "tst_simrestart.moc"
