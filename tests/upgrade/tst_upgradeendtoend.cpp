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

private:
    std::unique_ptr<test::DataFolder> m_data;
};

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
    QTest::newRow("main system") << "vuro" << "" << "Kalven_vuro_2P" << kMainSystem << "1.4.0.0";
    QTest::newRow("upgrade program") << "vuro" << "" << "Kalven_vuro_2P" << kUgSystem << "1.4.0.1";
    QTest::newRow("other platform") << "sela" << "" << "Kalven_sela" << kMainSystem << "1.4.2.0";
}

void TestUpgradeEndToEnd::cameraRunsThePackageAfterwards()
{
    QFETCH(QString, camera);
    QFETCH(QString, firmware);
    QFETCH(QString, product);
    QFETCH(int, systemType);
    QFETCH(QString, version);
    UpgradeRig rig(test::model(qPrintable(camera), qPrintable(firmware)));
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
    QVERIFY(recorder.reports().first().second.startsWith(QStringLiteral("Warning:\n1 Do not disconnect")));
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

    QCOMPARE(recorder.seen.last(), qMakePair(kErrCodeFailure, QStringLiteral("Upgrade failed, please try again later.")));
    for (const auto& r : rig.camera->requestRecords())
        QVERIFY(!(r.kind == sim::SimRequestRecord::UpgradeCommand && r.mode == 3));
    QCOMPARE(rig.camera->firmwareVersion(), firmware);
    QVERIFY(rig.camera->upgradeSystemPackage().isEmpty());
}

QTEST_GUILESS_MAIN(TestUpgradeEndToEnd)
#include "tst_upgradeendtoend.moc"
