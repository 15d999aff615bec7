#include "SimMonitorLog.h"
#include "SimTestSupport.h"

#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::platform::UsbDeviceRef;
using vexa::pc::platform::UvcRequest;
using vexa::pc::sim::test::MonitorLog;

class TestSimBus : public QObject
{
    Q_OBJECT

private slots:
    void attachAssignsLocationsAndIds()
    {
        SimBus bus;
        QString error;
        QCOMPARE(bus.attach(SimCameraConfig())->locationId(), 0x14100000u);
        SimCameraConfig sela;
        sela.model = QStringLiteral("sela4k");
        QCOMPARE(bus.attach(sela)->locationId(), 0x14200000u);
        sela.locationId = 0x14200000;
        QVERIFY(!bus.attach(sela, &error));
        QVERIFY(error.contains(QLatin1String("taken")));
        sela.model = QStringLiteral("torv");
        sela.locationId = 0;
        QVERIFY(!bus.attach(sela, &error));
        QVERIFY(error.contains(QLatin1String("unknown model")));

        SimCameraConfig odd;
        odd.model = QStringLiteral("unknown");
        odd.locationId = 0x14500000;
        odd.productId = 0x1234;
        bus.attach(odd);
        QVERIFY(bus.detach(0x14100000));
        QCOMPARE(bus.attach(SimCameraConfig())->locationId(), 0x14100000u);  // the lowest free

        QMap<uint32_t, QPair<int, int>> ids;
        for (const UsbDeviceRef& ref : bus.list())
            ids.insert(ref.locationId, qMakePair(ref.vendorId, ref.productId));
        QCOMPARE(ids.value(0x14100000), qMakePair(0x3575, 0x0101));
        QCOMPARE(ids.value(0x14200000), qMakePair(0x3575, 0x0202));
        QCOMPARE(ids.value(0x14500000), qMakePair(0x3575, 0x1234));
    }

    void detachedCameraFailsItsOpenInterfaces()
    {
        SimBus bus;
        const auto camera = bus.attach(SimCameraConfig());
        const auto control = bus.openVideoControl(SimBus::refOf(*camera));
        QVERIFY(control);
        uint8_t buffer[60] = {};
        QCOMPARE(control->request(UvcRequest::GetCur, 6, 6, buffer, 60), 60);
        QVERIFY(bus.detach(camera->locationId()));
        QVERIFY(!bus.detach(camera->locationId()));
        QCOMPARE(control->request(UvcRequest::GetCur, 6, 6, buffer, 60), -1);
        QVERIFY(!bus.openVideoControl(SimBus::refOf(*camera)));

        // A new camera at the same place is a new device: the old interface stays dead.
        const auto again = bus.attach(SimCameraConfig());
        QCOMPARE(again->locationId(), camera->locationId());
        QCOMPARE(control->request(UvcRequest::GetCur, 6, 6, buffer, 60), -1);
        QVERIFY(bus.openVideoControl(SimBus::refOf(*again)));
        UsbDeviceRef foreign = SimBus::refOf(*again);
        foreign.backendKey = QStringLiteral("linux:1-2");
        QVERIFY(!bus.openVideoControl(foreign));
    }

    void monitorReportsPresentThenChanges()
    {
        SimBus bus;
        SimCameraConfig config;
        config.locationId = 0x14300000;
        bus.attach(config);
        MonitorLog log;
        QVERIFY(bus.startMonitor(
            [&log](const UsbDeviceRef& ref, bool arrived) { log.add(ref, arrived); }));
        QVERIFY(!bus.startMonitor([](const UsbDeviceRef&, bool) {}));
        bus.attach(SimCameraConfig());
        bus.detach(0x14300000);
        QTRY_COMPARE(log.snapshot(), QStringList({"+ 14300000", "+ 14100000", "- 14300000"}));
        QVERIFY(!log.onTestThread);

        bus.stopMonitor();
        bus.attach(SimCameraConfig());
        QTest::qWait(50);  // nothing may arrive after stopMonitor returned
        QCOMPARE(log.snapshot().size(), 3);
    }

    void monitorMayStopFromItsOwnCallback()
    {
        SimBus bus;
        bus.attach(SimCameraConfig());
        QAtomicInt calls;
        QVERIFY(bus.startMonitor([&](const UsbDeviceRef&, bool) {
            calls.fetchAndAddOrdered(1);
            bus.stopMonitor();
        }));
        QTRY_COMPARE(calls.loadAcquire(), 1);
        bus.attach(SimCameraConfig());
        QTest::qWait(20);
        QCOMPARE(calls.loadAcquire(), 1);
        QVERIFY(bus.startMonitor([&](const UsbDeviceRef&, bool) { calls.fetchAndAddOrdered(1); }));
        QTRY_COMPARE(calls.loadAcquire(), 3);
    }

    void environmentAttachesTheListedCameras()
    {
        qputenv(SimBackend::kCamerasEnv, "vuro, sela4k@0x14300000,torv,vuro@zz");
        const auto backend = SimBackend::fromEnvironment();
        qunsetenv(SimBackend::kCamerasEnv);
        QCOMPARE(backend->name(), QStringLiteral("sim"));
        const auto cameras = backend->bus().cameras();
        QCOMPARE(cameras.size(), 2);
        QCOMPARE(cameras.at(0)->locationId(), 0x14100000u);
        QCOMPARE(cameras.at(0)->modelName(), QStringLiteral("vuro"));
        QCOMPARE(cameras.at(1)->locationId(), 0x14300000u);
        QCOMPARE(cameras.at(1)->modelName(), QStringLiteral("sela4k"));
        QVERIFY(!backend->capture().isOccupied(QStringLiteral("0x1410000035750101")));
        QCOMPARE(backend->capture().formats(QStringLiteral("0x1430000035750202")), 3u);
        QVERIFY(backend->capture().isOccupied(QStringLiteral("0x1420000035750101")));
        QVERIFY(backend->hidDevices().list().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSimBus)
#include "tst_simbus.moc"
