// The camera list on a thread of its own, fed by the simulated bus's hot-plug monitor.
#include "tests/package/LogCapture.h"
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/DeviceNotification.h"
#include "uvc/device/DeviceTimings.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"

#include <QLocalSocket>
#include <QPointer>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimCameraConfig;
using sim::SimCountedFault;

namespace {

constexpr int kSettleMs = 30;
constexpr int kInitDelayMs = 60;
constexpr int kRetryMs = 150;

struct Announcement
{
    QByteArray sn;
    bool added;
    bool operator==(const Announcement& o) const { return sn == o.sn && added == o.added; }
};

// Collects devChanged on the test thread.
class Announcements : public QObject
{
    Q_OBJECT

public:
    QList<Announcement> seen;
    int count(bool added) const
    {
        return int(std::count_if(seen.begin(), seen.end(),
                                 [added](const Announcement& a) { return a.added == added; }));
    }

public slots:
    void onDevChanged(const QByteArray& sn, bool added) { seen.append({sn, added}); }
};

// A camera list living on its own thread, as in the application, with the simulated bus.
struct ListRig
{
    explicit ListRig(DeviceTimings::Values timings = {kSettleMs, kInitDelayMs, kRetryMs})
    {
        DeviceTimings::set(timings);
        list = new UvcDevices;
        list->moveToThread(&thread);
        thread.start();
        QObject::connect(list, &UvcDevices::devChanged, &announcements,
                         &Announcements::onDevChanged);
    }
    ~ListRig()
    {
        deinitDeviceNotification();
        thread.quit();
        thread.wait();
        delete list;
        DeviceTimings::reset();
    }

    bool startMonitor() { return initDeviceNotification(*list); }

    test::UvcSimFixture fx;
    QThread thread;
    UvcDevices* list = nullptr;
    Announcements announcements;
};

QByteArray snOf(const std::shared_ptr<sim::SimCamera>& camera)
{
    return camera->serial().toLatin1();
}

// Identity requests (framed requests written to extension unit `xu`) made to the camera at
// `location`.
int identityRequests(const test::UvcSimFixture& fx, int xu, uint32_t location)
{
    int count = 0;
    for (const sim::SimTraceRecord& r : fx.requests(xu, 2, UvcRequest::SetCur))
        count += r.locationId == location ? 1 : 0;
    return count;
}

// Every reply of the camera comes late, so that reading its identity takes seconds.
void slowReplies(const std::shared_ptr<sim::SimCamera>& camera)
{
    camera->updateFaults([](sim::SimFaults& f) { f.replyDelayMs = 600; });
}

}  // namespace

class TestUvcDevices : public QObject
{
    Q_OBJECT

private slots:
    void attachedCameraIsAnnounced();
    void departureRemovesAndAnnounces();
    void removedCameraStaysValidForItsHolder();
    void foreignIdsNeverShowUp_data();
    void foreignIdsNeverShowUp();
    void repeatedArrivalMakesOneObject();
    void unplugDuringInitDelayStopsArrival();
    void unplugBeforeOpenLeavesNothing();
    void failingIdentityIsRetriedThenDropped();
    void camerasPluggedTogetherAreAllAnnounced();
    void arrivalsDoNotWaitForOneAnother();
    void unplugDuringIdentityReadEndsArrival();
    void shutDownDuringIdentityRead();
    void upgradingCameraIsLeftAlone();
    void lookups();
    void creatingLookupsByLocationAndIds();
    void controlSocketAttachesAndDetaches();
};

void TestUvcDevices::attachedCameraIsAnnounced()
{
    ListRig rig;
    const auto camera = rig.fx.attach();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(rig.startMonitor());
    QTRY_COMPARE(rig.announcements.seen, (QList<Announcement>{{snOf(camera), true}}));
    QVERIFY(timer.elapsed() >= kSettleMs + kInitDelayMs);

    const UvcDevices::DevicePtr device = rig.list->getDevBySn(camera->serial());
    QVERIFY(device);
    QVERIFY(device->devInited());
    QCOMPARE(device->usbLocationId(), camera->locationId());
    QCOMPARE(rig.list->devList().size(), 1);
    QCOMPARE(device->thread(), &rig.thread);

    // A second camera attached later arrives through the same path.
    SimCameraConfig sela;
    sela.model = QStringLiteral("sela");
    const auto second = rig.fx.attach(sela);
    QTRY_COMPARE(rig.announcements.seen.size(), 2);
    QCOMPARE(rig.announcements.seen.last(), (Announcement{snOf(second), true}));
    QCOMPARE(rig.list->devList().size(), 2);
}

void TestUvcDevices::departureRemovesAndAnnounces()
{
    ListRig rig;
    const auto camera = rig.fx.attach();
    QVERIFY(rig.startMonitor());
    QTRY_COMPARE(rig.announcements.count(true), 1);

    QVERIFY(rig.fx.bus().detach(camera->locationId()));
    QTRY_COMPARE(rig.announcements.seen.last(), (Announcement{snOf(camera), false}));
    QVERIFY(rig.list->getDevBySn(camera->serial()).isNull());
    QVERIFY(rig.list->devList().isEmpty());

    // Plugged in again at the same place: a new object, announced again.
    SimCameraConfig again;
    again.locationId = camera->locationId();
    again.serial = camera->serial();
    QVERIFY(rig.fx.attach(again));
    QTRY_COMPARE(rig.announcements.count(true), 2);
    QCOMPARE(rig.list->devList().size(), 1);
}

// A holder of a camera that is removed keeps a valid object whose requests fail; the object is
// destroyed on the list's thread once the holder lets go.
void TestUvcDevices::removedCameraStaysValidForItsHolder()
{
    ListRig rig;
    const auto camera = rig.fx.attach();
    QVERIFY(rig.startMonitor());
    QTRY_COMPARE(rig.announcements.count(true), 1);

    UvcDevices::DevicePtr held = rig.list->getDevBySn(camera->serial());
    QVERIFY(held);
    QPointer<UvcDevice> watch(held.data());
    rig.list->deleteDeviceByLocationId(camera->locationId());
    QCOMPARE(rig.announcements.count(false), 1);
    QVERIFY(rig.list->devList().isEmpty());

    QVERIFY(!held->isRunning());
    QByteArray reply;
    ProtocolMsg::FrmPacket pkt = ProtocolMsg::buildRequest(ProtocolMsg::kNodeSystem,
                                                           ProtocolMsg::kSetSystem, 0x010);
    QTest::ignoreMessage(QtWarningMsg, "uvc device not open yet! ");
    QCOMPARE(int(held->sendMsgSync(pkt, reply)), int(UvcDevice::ErrNotOpen));
    QCOMPARE(held->devSn(), camera->serial());

    std::atomic<QThread*> destroyedOn{nullptr};
    QObject::connect(
        held.data(), &QObject::destroyed, held.data(),
        [&destroyedOn] { destroyedOn = QThread::currentThread(); }, Qt::DirectConnection);
    held.reset();  // the last holder, on this thread
    // The guard is cleared as the destruction begins, before destroyed() is sent: wait for the
    // signal itself, or the check may run while the list's thread is still in the destructor.
    QTRY_VERIFY(destroyedOn.load() != nullptr);
    QCOMPARE(destroyedOn.load(), &rig.thread);
    QVERIFY(watch.isNull());
}

void TestUvcDevices::foreignIdsNeverShowUp_data()
{
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<int>("productId");
    QTest::newRow("product outside the set") << -1 << 0x0999;
    QTest::newRow("vendor outside the set") << 0x1234 << -1;
}

void TestUvcDevices::foreignIdsNeverShowUp()
{
    QFETCH(int, vendorId);
    QFETCH(int, productId);

    ListRig rig;
    SimCameraConfig foreign;
    foreign.vendorId = vendorId;
    foreign.productId = productId;
    QVERIFY(rig.fx.attach(foreign));
    QVERIFY(rig.startMonitor());
    // A camera attached after it is announced; by then the foreign one would have been too.
    const auto ours = rig.fx.attach();
    QTRY_COMPARE(rig.announcements.count(true), 1);
    QCOMPARE(rig.announcements.seen.first().sn, snOf(ours));
    QCOMPARE(rig.list->devList().size(), 1);
    // Nothing was ever opened or asked on the foreign camera.
    for (const sim::SimTraceRecord& r : rig.fx.requests())
        QCOMPARE(r.locationId, ours->locationId());
}

// Arrival events repeated while the camera is being set up, and after it was announced, never
// make a second object; the later one re-announces the camera.
void TestUvcDevices::repeatedArrivalMakesOneObject()
{
    ListRig rig({200, kInitDelayMs, kRetryMs});
    const auto camera = rig.fx.attach();
    const platform::UsbDeviceRef ref = rig.fx.refOf(camera);
    emit rig.list->deviceInserted(ref);
    emit rig.list->deviceInserted(ref);  // during the first one's settle wait
    QTRY_COMPARE(rig.announcements.count(true), 1);
    QCOMPARE(rig.list->devList().size(), 1);
    QCOMPARE(rig.fx.requests(-1, -1, UvcRequest::SetCur).size(), 4);  // one identity round

    emit rig.list->deviceInserted(ref);
    QTRY_COMPARE(rig.announcements.count(true), 2);
    QCOMPARE(rig.announcements.seen.last(), (Announcement{snOf(camera), true}));
    QCOMPARE(rig.list->devList().size(), 1);
}

void TestUvcDevices::unplugDuringInitDelayStopsArrival()
{
    // The init delay is long enough that the camera leaves within it on a busy machine too.
    constexpr int kLongInitDelayMs = 1500;
    ListRig rig({kSettleMs, kLongInitDelayMs, kRetryMs});
    const auto camera = rig.fx.attach();
    QVERIFY(rig.startMonitor());
    QTRY_COMPARE(rig.list->devList().size(), 1);  // opened, waiting to initialise
    QVERIFY(rig.fx.bus().detach(camera->locationId()));
    // Removed, but never announced: it has no serial to name.
    QTRY_VERIFY(rig.list->devList().isEmpty());
    QTest::qWait(kLongInitDelayMs + 200);  // past the end of the init delay
    QVERIFY(rig.announcements.seen.isEmpty());
    QVERIFY(rig.fx.requests(-1, 2).isEmpty());  // no identity request was made
}

void TestUvcDevices::unplugBeforeOpenLeavesNothing()
{
    // The settle wait is long enough that the camera leaves within it on a busy machine too.
    constexpr int kLongSettleMs = 1500;
    ListRig rig({kLongSettleMs, kInitDelayMs, kRetryMs});
    const auto camera = rig.fx.attach();
    QSignalSpy arrived(rig.list, &UvcDevices::deviceInserted);
    QVERIFY(rig.startMonitor());
    QTRY_COMPARE(arrived.count(), 1);
    QVERIFY(rig.fx.bus().detach(camera->locationId()));
    QTest::qWait(kLongSettleMs + 200);  // past the end of the settle wait
    QVERIFY(rig.list->devList().isEmpty());
    QVERIFY(rig.announcements.seen.isEmpty());
}

// An identity that cannot be read is asked three times, the retry wait apart. Then the camera is
// said to be unusable, once, and taken off the list unannounced; its departure announces nothing,
// and plugged in again it is set up anew.
void TestUvcDevices::failingIdentityIsRetriedThenDropped()
{
    ListRig rig;
    SimCameraConfig config;
    const auto camera = rig.fx.attach(config);
    camera->updateFaults([](sim::SimFaults& f) {
        f.shortReplies = SimCountedFault::always();
        f.shortBytes = 1;
    });
    test::LogCapture log;
    QVERIFY(rig.startMonitor());
    const int xu = camera->unitIds().extensionUnit;
    QTRY_COMPARE(rig.fx.requests(xu, 2, UvcRequest::SetCur).size(), 3);
    QTRY_VERIFY(rig.list->devList().isEmpty());
    QTest::qWait(kRetryMs + 100);
    const QList<sim::SimTraceRecord> uuidRequests = rig.fx.requests(xu, 2, UvcRequest::SetCur);
    QCOMPARE(uuidRequests.size(), 3);  // only the uuid request, once per attempt
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(uint8_t(uuidRequests[i].data[11]), uint8_t(0x60));
        QVERIFY(uuidRequests[i].tMs - uuidRequests[i - 1].tMs >= kRetryMs - 5);
    }
    QVERIFY(rig.announcements.seen.isEmpty());
    const QStringList said =
        log.messages(QtWarningMsg).filter(QStringLiteral("could not be set up"));
    QCOMPARE(said.size(), 1);
    QVERIFY(said.first().contains(
        QStringLiteral("%1").arg(camera->locationId(), 8, 16, QLatin1Char('0'))));
    // Unidentified, it is nobody's current camera: "no camera" does not find it.
    QVERIFY(rig.list->getDevBySn(QString()).isNull());
    QVERIFY(!rig.list->containDev(QByteArray()));

    const uint32_t location = camera->locationId();
    QVERIFY(rig.fx.bus().detach(location));
    QTest::qWait(kSettleMs + 100);
    QVERIFY(rig.announcements.seen.isEmpty());
    config.locationId = location;
    const auto again = rig.fx.attach(config);
    QTRY_COMPARE(rig.announcements.seen, (QList<Announcement>{{snOf(again), true}}));
}

void TestUvcDevices::camerasPluggedTogetherAreAllAnnounced()
{
    ListRig rig;
    QSet<QByteArray> serials;
    for (const char* model : {"vuro", "sela4k", "vuro4k", "sela"}) {
        SimCameraConfig config;
        config.model = QLatin1String(model);
        serials.insert(snOf(rig.fx.attach(config)));
    }
    QVERIFY(rig.startMonitor());
    QTRY_COMPARE(rig.announcements.count(true), 4);
    QSet<QByteArray> announced;
    for (const Announcement& a : rig.announcements.seen)
        announced.insert(a.sn);
    QCOMPARE(announced, serials);
    QCOMPARE(rig.list->devList().size(), 4);
}

// A camera plugged in while another is being set up does not hold it up: the first is
// announced while the second is still retrying an identity it cannot read.
void TestUvcDevices::arrivalsDoNotWaitForOneAnother()
{
    ListRig rig({kSettleMs, 400, 1000});
    const auto first = rig.fx.attach();
    const int xu = first->unitIds().extensionUnit;
    std::atomic<uint32_t> failingLocation{0};
    std::atomic<int> failingAsked{-1};
    QObject::connect(
        rig.list, &UvcDevices::devChanged, rig.list,
        [&, firstSn = snOf(first)](const QByteArray& sn, bool added) {
            if (added && sn == firstSn)
                failingAsked = identityRequests(rig.fx, xu, failingLocation);
        },
        Qt::DirectConnection);
    QVERIFY(rig.startMonitor());
    QTRY_COMPARE(rig.list->devList().size(), 1);  // the first opened, waiting to initialise
    SimCameraConfig config;
    config.model = QStringLiteral("sela");
    const auto failing = rig.fx.attach(config);
    failingLocation = failing->locationId();
    failing->updateFaults([](sim::SimFaults& f) {
        f.shortReplies = SimCountedFault::always();
        f.shortBytes = 1;
    });

    QTRY_COMPARE(rig.announcements.seen, (QList<Announcement>{{snOf(first), true}}));
    QVERIFY2(failingAsked < 3, qPrintable(QString::number(failingAsked)));
    QTRY_COMPARE_WITH_TIMEOUT(identityRequests(rig.fx, xu, failing->locationId()), 3, 10000);
    // After its third attempt the failing camera is taken off the list; the first stays.
    QTRY_COMPARE(rig.list->devList().size(), 1);
    QCOMPARE(rig.list->devList().first()->devSn().toLatin1(), snOf(first));
    QCOMPARE(rig.announcements.count(true), 1);
}

// The camera leaves while its identity is being read: it is removed at once and never
// announced, neither as added nor, without a serial to name, as gone.
void TestUvcDevices::unplugDuringIdentityReadEndsArrival()
{
    ListRig rig;
    const auto camera = rig.fx.attach();
    slowReplies(camera);
    QVERIFY(rig.startMonitor());
    QTRY_VERIFY(identityRequests(rig.fx, camera->unitIds().extensionUnit, camera->locationId())
                >= 1);
    QVERIFY(rig.fx.bus().detach(camera->locationId()));
    QTRY_VERIFY(rig.list->devList().isEmpty());
    QTest::qWait(2 * kRetryMs + 700);  // past any retry the failed read could lead to
    QVERIFY(rig.announcements.seen.isEmpty());
}

// The list shuts down while a camera's identity is being read: the read ends with the camera
// and nothing is announced.
void TestUvcDevices::shutDownDuringIdentityRead()
{
    std::unique_ptr<ListRig> rig = std::make_unique<ListRig>();
    const auto camera = rig->fx.attach();
    slowReplies(camera);
    QVERIFY(rig->startMonitor());
    QTRY_VERIFY(identityRequests(rig->fx, camera->unitIds().extensionUnit, camera->locationId())
                >= 1);
    QPointer<UvcDevices> list(rig->list);
    rig.reset();
    QVERIFY(list.isNull());
}

void TestUvcDevices::upgradingCameraIsLeftAlone()
{
    ListRig rig;
    const auto camera = rig.fx.attach();
    QVERIFY(rig.startMonitor());
    QTRY_COMPARE(rig.announcements.count(true), 1);
    const UvcDevices::DevicePtr device = rig.list->getDevBySn(camera->serial());
    device->setDevMode(UvcDevice::DevModeUpgrade);

    // The camera restarts into its upgrade program: it leaves the bus and comes back.
    const uint32_t location = camera->locationId();
    QVERIFY(rig.fx.bus().detach(location));
    SimCameraConfig back;
    back.locationId = location;
    QVERIFY(rig.fx.attach(back));
    QTest::qWait(kSettleMs + kInitDelayMs + 200);
    QCOMPARE(rig.announcements.seen.size(), 1);
    QCOMPARE(rig.list->devList().size(), 1);
    QCOMPARE(rig.list->devList().first(), device);

    // The upgrader drops it itself.
    rig.list->deleteDeviceByLocationId(location);
    QTRY_COMPARE(rig.announcements.seen.last(), (Announcement{snOf(camera), false}));
    QVERIFY(rig.list->devList().isEmpty());
}

void TestUvcDevices::lookups()
{
    ListRig rig;
    SimCameraConfig config;
    config.firmwareVersion = QStringLiteral("1.4.2.9");
    const auto camera = rig.fx.attach(config);
    QVERIFY(rig.startMonitor());
    QTRY_COMPARE(rig.announcements.count(true), 1);
    const UvcDevices::DevicePtr device = rig.list->getDevBySn(camera->serial());
    QVERIFY(device);

    QCOMPARE(rig.list->getDevByName(device->devName()), device);
    QCOMPARE(rig.list->getDevByUuid(camera->uuid()), device);
    QVERIFY(rig.list->containDev(camera->uuid()));
    QVERIFY(!rig.list->containDev(QByteArray(24, 'x')));
    QCOMPARE(rig.list->getDevVersion(camera->serial()), QStringLiteral("1.4.2.9"));
    QVERIFY(rig.list->getDevVersion(QStringLiteral("nobody")).isEmpty());
    QVERIFY(rig.list->getDevBySn(QString()).isNull());
    QVERIFY(rig.list->getDevByName(QStringLiteral("KALVEN_Vistrel_X")).isNull());
}

void TestUvcDevices::creatingLookupsByLocationAndIds()
{
    test::UvcSimFixture fx;
    UvcDevices list;
    const auto vuro = fx.attach();
    const auto vuro2 = fx.attach();
    SimCameraConfig selaConfig;
    selaConfig.model = QStringLiteral("sela");
    const auto sela = fx.attach(selaConfig);
    SimCameraConfig foreignConfig;
    foreignConfig.productId = 0x0999;
    const auto foreign = fx.attach(foreignConfig);

    QVERIFY(list.uvcDeviceExisted(vuro->locationId()));
    QVERIFY(list.uvcDeviceExisted(foreign->locationId()));
    QVERIFY(!list.uvcDeviceExisted(0x7F000000));

    std::unique_ptr<UvcDevice> byLocation = list.uvcDeviceWithLocationId(sela->locationId());
    QVERIFY(byLocation);
    QVERIFY(byLocation->isRunning());
    QCOMPARE(byLocation->usbLocationId(), sela->locationId());
    QCOMPARE(int(byLocation->devMode()), int(UvcDevice::DevModeUvc));
    QVERIFY(!byLocation->devInited());
    QVERIFY(list.devList().isEmpty());  // not listed: the caller owns it
    QVERIFY(!list.uvcDeviceWithLocationId(foreign->locationId()));
    QVERIFY(!list.uvcDeviceWithLocationId(0x7F000000));

    QCOMPARE(list.uvcDevicesWithVendorIdProductId(0x3575, 0x0101).size(), size_t(2));
    std::unique_ptr<UvcDevice> first = list.uvcDeviceWithVendorIdProductId(0x3575, 0x0201);
    QVERIFY(first);
    QCOMPARE(first->usbLocationId(), sela->locationId());
    QVERIFY(!list.uvcDeviceWithVendorIdProductId(0x3575, 0x0202));
    QCOMPARE(list.uvcDevices().size(), size_t(3));  // the foreign one is filtered out
    QVERIFY(!list.uvcDeviceWithService(fx.refOf(foreign)));

    QVERIFY(fx.bus().detach(sela->locationId()));
    QVERIFY(!list.uvcDeviceExisted(sela->locationId()));
    QVERIFY(!list.uvcDeviceWithLocationId(sela->locationId()));
    QVERIFY(vuro2);
}

void TestUvcDevices::controlSocketAttachesAndDetaches()
{
    ListRig rig;
    const QString name =
        QStringLiteral("kalven-uvc-test-%1").arg(QCoreApplication::applicationPid());
    QVERIFY(rig.fx.backend->startControl(name));
    QVERIFY(rig.startMonitor());

    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(2000));
    const auto command = [&socket](const QByteArray& line) {
        socket.write(line + '\n');
        socket.flush();
        QByteArray answer;
        QElapsedTimer timer;
        timer.start();
        while (!answer.endsWith('\n') && timer.elapsed() < 3000) {
            QCoreApplication::processEvents();
            socket.waitForReadyRead(50);
            answer += socket.readAll();
        }
        return answer.trimmed();
    };

    QVERIFY(command("attach vuro loc=0x14500000 sn=VR2P1450000001").startsWith("ok"));
    QTRY_COMPARE(rig.announcements.seen,
                 (QList<Announcement>{{QByteArray("VR2P1450000001"), true}}));
    QVERIFY(command("detach 0x14500000").startsWith("ok"));
    QTRY_COMPARE(rig.announcements.seen.last(),
                 (Announcement{QByteArray("VR2P1450000001"), false}));
    QVERIFY(rig.list->devList().isEmpty());
}

QTEST_GUILESS_MAIN(TestUvcDevices)
#include "tst_uvcdevices.moc"
