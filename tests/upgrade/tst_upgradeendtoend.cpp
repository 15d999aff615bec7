// Whole upgrades against the simulated camera, whose upgrade program rebuilds its image, applies
// the patch list with its own patch code and installs the result: the camera comes back in its
// main system running the package's version, and the store is left clean.
#include "tests/upgrade/JobRecorder.h"
#include "tests/upgrade/StoredPackages.h"
#include "tests/upgrade/UpgradeRig.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/UvcPatchUpgrade.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using namespace vexa::pc;
using test::JobRecorder;
using test::UpgradeRig;

namespace {

const QString kSucceeded = QStringLiteral("Upgrade successfully!");
constexpr int kMainSystem = 1;
constexpr int kUgSystem = 2;
constexpr uint kMjpeg = 1;
constexpr uint kYuy2 = 2;
const QString kFailed = QStringLiteral("Upgrade failed, please try again later.");

}  // namespace

class TestUpgradeEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cameraRunsThePackageAfterwards_data();
    void cameraRunsThePackageAfterwards();
    void patchingFailsOnTheCamera_data();
    void patchingFailsOnTheCamera();
    void noSuccessWhileTheUpgradeProgramRuns();
    void slowRestartsStillUpgrade();
    void upgradeProgramVersionReads_data();
    void upgradeProgramVersionReads();

private:
    // A new upgrade job from the store succeeds, and the camera, restarted `boots` times in
    // all, is listed again as a new object running `version` in its main system.
    void upgradeSucceeds(UpgradeRig& rig, const QString& version, uint64_t boots);

    std::unique_ptr<test::DataFolder> m_data;
};

void TestUpgradeEndToEnd::upgradeSucceeds(UpgradeRig& rig, const QString& version, uint64_t boots)
{
    const UvcDevices::DevicePtr before = rig.listed();
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    job.start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.ended; }, 120000));
    QCOMPARE(recorder.seen.last(), qMakePair(kErrCodeSuccess, kSucceeded));
    QVERIFY(rig.waitRelisted(kMainSystem, boots, before));
    QCOMPARE(rig.camera->firmwareVersion(), version);
}

void TestUpgradeEndToEnd::initTestCase()
{
    m_data = std::make_unique<test::DataFolder>();
}

void TestUpgradeEndToEnd::init()
{
    QDir(test::dataDir("firmware")).removeRecursively();
    test::useProduct("Kalven_vuro_2P", "Hi3516DV300");
}

void TestUpgradeEndToEnd::cameraRunsThePackageAfterwards_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("systemType");
    QTest::addColumn<QString>("version");
    QTest::addColumn<uint>("formats");       // the capture formats the camera offers
    QTest::addColumn<QString>("ugVersion");  // its upgrade program's version; empty: as it is
    const uint both = kMjpeg | kYuy2;
    QTest::newRow("main system") << "vuro"
                                 << ""
                                 << "Kalven_vuro_2P" << kMainSystem << "1.4.0.0" << both << "";
    QTest::newRow("upgrade program") << "vuro"
                                     << ""
                                     << "Kalven_vuro_2P" << kUgSystem << "1.4.0.1" << both << "";
    QTest::newRow("other platform") << "sela"
                                    << ""
                                    << "Kalven_sela" << kMainSystem << "1.4.2.0" << both << "";
    // Downloads in YUY2; an upgrade program up to 1.1.25.0 takes its new upgrade system whole
    // and then runs the version it installed.
    QTest::newRow("YUY2 downloads")
        << "vuro"
        << ""
        << "Kalven_vuro_2P" << kMainSystem << "1.4.0.0" << kYuy2 << "1.1.25.1";
    QTest::newRow("YUY2, upgrade system whole")
        << "vuro"
        << ""
        << "Kalven_vuro_2P" << kMainSystem << "1.4.0.0" << kYuy2 << "1.1.25.0";
}

void TestUpgradeEndToEnd::cameraRunsThePackageAfterwards()
{
    QFETCH(QString, camera);
    QFETCH(QString, firmware);
    QFETCH(QString, product);
    QFETCH(int, systemType);
    QFETCH(QString, version);
    QFETCH(uint, formats);
    QFETCH(QString, ugVersion);
    UpgradeRig rig(test::model(qPrintable(camera), qPrintable(firmware)));
    QVERIFY(rig.camera->setCaptureFormats(formats));
    if (!ugVersion.isEmpty())
        QVERIFY(rig.camera->setUpgradeProgramVersion(ugVersion));
    QVERIFY(rig.waitAnnounced());
    if (systemType == kUgSystem) {
        rig.camera->setSystemType(kUgSystem);
        QVERIFY(rig.listed()->initDev());
    }
    const QString platform = rig.listed()->devInfo().value("platform").toString();
    test::useProduct(qPrintable(product), qPrintable(platform));
    const QByteArray package = test::packageFor(platform.toLatin1(), version).build();
    QVERIFY(test::store(test::packageFor(platform.toLatin1(), version)));
    const UvcDevices::DevicePtr before = rig.listed();
    const uint64_t boots = rig.camera->bootCount();

    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    job.start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.ended; }, 120000));

    QCOMPARE(recorder.reports().size(), 2);
    QVERIFY(recorder.reports().first().second.startsWith(
        QStringLiteral("Warning:\n1 Do not disconnect")));
    QCOMPARE(recorder.seen.last(), qMakePair(kErrCodeSuccess, kSucceeded));
    const QList<int> ticks = recorder.ticks();
    QVERIFY(!ticks.isEmpty());
    QVERIFY(ticks.last() <= 99);
    if (systemType == kMainSystem)
        QVERIFY(std::is_sorted(ticks.begin(), ticks.end()));

    // At least the restart into its new main system; from the main system also the one into
    // the upgrade program.
    QVERIFY(rig.waitRelisted(kMainSystem, boots + (systemType == kMainSystem ? 2 : 1), before));
    QCOMPARE(rig.camera->firmwareVersion(), version);
    QCOMPARE(rig.listed()->fwVersion(), version);
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
    // What the camera rebuilt with the patch list is the package itself, and it has a new
    // upgrade system as well.
    QVERIFY(rig.camera->firmwarePackage() == package);
    QVERIFY(!rig.camera->upgradeSystemPackage().isEmpty());
    // The package, its reduced twin and every work file are gone.
    QCOMPARE(QDir(test::dataDir("firmware")).entryList(QDir::Files), QStringList());
    // Every download in the one format the camera offers; the new upgrade program runs the
    // version it was installed at.
    QList<QByteArray> streamTypes;
    QList<int> commands;
    for (const auto& r : rig.camera->requestRecords()) {
        if (r.kind == sim::SimRequestRecord::UpgradeCommand) {
            commands.append(r.mode);
            if (r.mode == 10)
                streamTypes.append(r.raw.left(2));
        }
    }
    const QByteArray wanted = QByteArray::fromHex(formats == kYuy2 ? "0a01" : "0a00");
    QCOMPARE(streamTypes, QList<QByteArray>({wanted, wanted}).mid(ugVersion == "1.1.25.0" ? 1 : 0));
    QCOMPARE(rig.camera->upgradeProgramVersion(), version);
    // The whole upgrade system: installed without a patch before its rename.
    QCOMPARE(commands.indexOf(3) < commands.indexOf(5), ugVersion == "1.1.25.0");
}

void TestUpgradeEndToEnd::patchingFailsOnTheCamera_data()
{
    QTest::addColumn<bool>("hangs");
    QTest::addColumn<QString>("logged");
    QTest::newRow("patch fails") << false << "^bspatch state failed$";
    QTest::newRow("patch never ends") << true << "^bspatch state still busy after 60 reads$";
}

// The camera cannot apply the patch list: the upgrade fails before the camera is told to
// install anything, and the camera keeps its firmware.
void TestUpgradeEndToEnd::patchingFailsOnTheCamera()
{
    QFETCH(bool, hangs);
    QFETCH(QString, logged);
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const QString firmware = rig.camera->firmwareVersion();
    QVERIFY(test::store(test::packageFor("Hi3516DV300", QStringLiteral("1.4.0.0"))));
    rig.camera->updateFaults([hangs](sim::SimFaults& f) {
        if (hangs)
            f.hangingCommands.append({5, sim::SimCountedFault::always()});
        else
            f.patchFails = sim::SimCountedFault::always();
    });
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(logged));
    job.start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.ended; }, 120000));

    QCOMPARE(recorder.seen.last(),
             qMakePair(kErrCodeFailure, QStringLiteral("Upgrade failed, please try again later.")));
    for (const auto& r : rig.camera->requestRecords())
        QVERIFY(!(r.kind == sim::SimRequestRecord::UpgradeCommand && r.mode == 3));
    QCOMPARE(rig.camera->firmwareVersion(), firmware);
    QVERIFY(rig.camera->upgradeSystemPackage().isEmpty());
}

// The install of the main system never happens and one read of the program's answer is lost
// on the way: that is no proof the camera has left its upgrade program, and the job must not
// tell the user the upgrade succeeded. A second try then starts from the upgrade program.
void TestUpgradeEndToEnd::noSuccessWhileTheUpgradeProgramRuns()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const QString firmware = rig.camera->firmwareVersion();
    const QString version = QStringLiteral("1.4.0.0");
    QVERIFY(test::store(test::packageFor("Hi3516DV300", version)));
    const UvcDevices::DevicePtr before = rig.listed();
    {
        UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
        JobRecorder recorder(job);
        job.start();
        // Back in its new upgrade system (its second restart), before the main system's turn.
        QVERIFY(
            QTest::qWaitFor([&] { return rig.camera->bootCount() >= 2 || recorder.ended; }, 60000));
        rig.camera->updateFaults([](sim::SimFaults& f) {
            f.hangingCommands.append({3, sim::SimCountedFault::always()});
            f.transferFaults.append(
                {{sim::SimTransferTarget::ExtensionUnit, 6, int(platform::UvcRequest::GetCur)},
                 -1,
                 sim::SimCountedFault::times(1)});
        });
        QVERIFY(QTest::qWaitFor([&] { return recorder.ended; }, 120000));
        QCOMPARE(recorder.count(kErrCodeSuccess), 0);
        QCOMPARE(recorder.seen.last(), qMakePair(kErrCodeFailure, kFailed));
        QVERIFY(!rig.camera->faults().transferFaults.first().count.isActive());
    }
    QCOMPARE(rig.camera->systemType(), kUgSystem);
    QCOMPARE(rig.camera->firmwareVersion(), firmware);

    rig.camera->clearFaults();
    QVERIFY(rig.waitRelisted(kUgSystem, 2, before));
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
    upgradeSucceeds(rig, version, 3);
}

// A camera whose every restart keeps it off the bus for 30 s of its time (a slow upgrade
// program, a slow hub): twice what a fixed count of reopen tries allowed. The job waits for it
// each time and the upgrade goes through.
void TestUpgradeEndToEnd::slowRestartsStillUpgrade()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    QVERIFY(rig.camera->setRestartDelayMs(30000));
    // The camera's time and the job's waits keep their pace; the deadline for the camera's
    // return is left whole, so a busy machine cannot make it.
    UpgradeTimings::setDeadlinePercent(100);
    const QString version = QStringLiteral("1.4.0.0");
    QVERIFY(test::store(test::packageFor("Hi3516DV300", version)));
    upgradeSucceeds(rig, version, 2);
}

void TestUpgradeEndToEnd::upgradeProgramVersionReads_data()
{
    QTest::addColumn<int>("failedReads");  // -1: every read fails
    QTest::newRow("one read lost") << 1;
    QTest::newRow("no read answered") << -1;
}

// A camera with YUY2 downloads whose upgrade program takes its upgrade system as a patch: a
// version read that fails is read again, never taken as an old program that needs the whole
// upgrade system; one that never succeeds fails the upgrade before anything is installed.
void TestUpgradeEndToEnd::upgradeProgramVersionReads()
{
    QFETCH(int, failedReads);
    UpgradeRig rig;
    QVERIFY(rig.camera->setCaptureFormats(kYuy2));
    QVERIFY(rig.camera->setUpgradeProgramVersion(QStringLiteral("1.1.25.1")));
    QVERIFY(rig.waitAnnounced());
    const QString firmware = rig.camera->firmwareVersion();
    const QString version = QStringLiteral("1.4.0.0");
    QVERIFY(test::store(test::packageFor("Hi3516DV300", version)));
    const UvcDevices::DevicePtr before = rig.listed();
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    job.start();
    // In its upgrade program, before the job reads the program's version there.
    QVERIFY(QTest::qWaitFor([&] { return rig.camera->bootCount() >= 1 || recorder.ended; }, 60000));
    rig.camera->updateFaults([failedReads](sim::SimFaults& f) {
        f.transferFaults.append(
            {{sim::SimTransferTarget::ExtensionUnit, 7, int(platform::UvcRequest::GetCur)},
             -1,
             failedReads < 0 ? sim::SimCountedFault::always()
                             : sim::SimCountedFault::times(failedReads)});
    });
    QVERIFY(QTest::qWaitFor([&] { return recorder.ended; }, 120000));

    QList<int> commands;
    for (const auto& r : rig.camera->requestRecords()) {
        if (r.kind == sim::SimRequestRecord::UpgradeCommand)
            commands.append(r.mode);
    }
    if (failedReads < 0) {
        QCOMPARE(recorder.seen.last(), qMakePair(kErrCodeFailure, kFailed));
        QVERIFY(!commands.contains(3));
        QCOMPARE(rig.camera->firmwareVersion(), firmware);
        return;
    }
    QVERIFY(!rig.camera->faults().transferFaults.first().count.isActive());
    QCOMPARE(recorder.seen.last(), qMakePair(kErrCodeSuccess, kSucceeded));
    // The upgrade system went over as a patch: patched before its rename.
    QVERIFY(commands.indexOf(5) >= 0 && commands.indexOf(5) < commands.indexOf(3));
    QVERIFY(rig.waitRelisted(kMainSystem, 2, before));
    QCOMPARE(rig.camera->firmwareVersion(), version);
}

QTEST_GUILESS_MAIN(TestUpgradeEndToEnd)
#include "tst_upgradeendtoend.moc"
