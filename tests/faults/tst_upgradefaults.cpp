// Upgrades that the camera does not see through: the cable pulled at each step, and the camera
// restarting on its own in the middle. Each ends with the job's failure report, leaves no work
// file or piece of a package in the store, and the camera, plugged in again or back by itself,
// is announced and answers.
#include "tests/upgrade/JobRecorder.h"
#include "tests/upgrade/StoredPackages.h"
#include "tests/upgrade/UpgradeRig.h"

#include "package/FirmwarePackage.h"
#include "package/PackageNaming.h"
#include "uvc/transport/XuSelectors.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/UpgradeCommands.h"
#include "uvc/upgrade/UvcPatchUpgrade.h"

#include <QDir>
#include <QtTest>

#include <functional>

using namespace vexa::pc;
using platform::UvcRequest;
using test::JobRecorder;
using test::UpgradeRig;

namespace {

constexpr int kMainSystem = 1;
constexpr int kUgSystem = 2;
constexpr int kJobLimitMs = 120000;
const QString kFailed = QStringLiteral("Upgrade failed, please try again later.");
const QString kVersion = QStringLiteral("1.4.0.0");

// When a step has begun, judged from what the camera received.
using StepBegun = std::function<bool(UpgradeRig&)>;

int extensionUnitSets(UpgradeRig& rig, uint8_t selector)
{
    return rig.fx.requests(rig.camera->unitIds().extensionUnit, selector, UvcRequest::SetCur)
        .size();
}

StepBegun received(sim::SimRequestRecord::Kind kind, int mode = -1)
{
    return [kind, mode](UpgradeRig& rig) {
        for (const sim::SimRequestRecord& r : rig.camera->requestRecords()) {
            if (r.kind == kind && (mode < 0 || r.mode == mode))
                return true;
        }
        return false;
    };
}

StepBegun sets(uint8_t selector, int atLeast)
{
    return [selector, atLeast](UpgradeRig& rig) {
        return extensionUnitSets(rig, selector) >= atLeast;
    };
}

// The package to upgrade to; `large` gives the camera's main module 300 KiB of fresh bytes, so
// that the patch to it is uploaded for long enough to be interrupted half-way.
test::TestPackage packageTo(bool large)
{
    test::TestPackage package = test::packageFor("Hi3516DV300", kVersion);
    if (large) {
        package.modules[1].data =
            test::TestPackage::cameraPackage({{0, test::TestBytes::random(300 * 1024, 31)},
                                              {7, test::TestBytes::code(2000, 23)},
                                              {10, test::TestBytes::code(2500, 24)}});
    }
    return package;
}

// Every file left in the store is a whole package that passes its checks: the one stored, and
// its reduced twin when the job made it.
bool storeHoldsOnlyWholePackages(const QString& package)
{
    const QString dir = test::dataDir("firmware");
    const QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : files) {
        const bool twin = name == QLatin1String(PackageNaming::kUgsysPrefix) + package;
        if (name != package && !twin) {
            qWarning() << "left in the store:" << name;
            return false;
        }
        FirmwarePackage check(dir + name,
                              twin ? FirmwarePackage::PkgTypeUgsys : FirmwarePackage::PkgTypeFull);
        if (!check.verifyFirmware())
            return false;
    }
    return files.contains(package);
}

// The camera is listed and announced, running `systemType`.
bool listedIn(UpgradeRig& rig, int systemType, int ms = 20000)
{
    return QTest::qWaitFor(
        [&rig, systemType] {
            const UvcDevices::DevicePtr camera = rig.listed();
            return camera && camera->devInited() && camera->sysType() == systemType
                   && rig.announced();
        },
        ms);
}

// The camera answers in its main system; a camera left in its upgrade program is upgraded
// again, which must succeed.
bool usable(UpgradeRig& rig, int systemType)
{
    if (!listedIn(rig, systemType))
        return false;
    if (systemType == kMainSystem)
        return !rig.listed()->getDevVersion().isEmpty();
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    job.start();
    return QTest::qWaitFor([&] { return recorder.ended; }, kJobLimitMs)
           && recorder.last().first == kErrCodeSuccess && listedIn(rig, kMainSystem);
}

}  // namespace

Q_DECLARE_METATYPE(StepBegun)

class TestUpgradeFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void unpluggedAtEachStep_data();
    void unpluggedAtEachStep();
    void restartsOnItsOwn_data();
    void restartsOnItsOwn();

private:
    // Starts the upgrade of the rig's camera, waits until `begun`, runs `fault` and then waits
    // for the job's end; false when the step never came or the job did not end.
    bool failDuring(UpgradeRig& rig, const StepBegun& begun, const std::function<void()>& fault,
                    JobRecorder** recorderOut, std::unique_ptr<UvcPatchUpgrade>& job);

    std::unique_ptr<test::DataFolder> m_data;
};

void TestUpgradeFaults::initTestCase()
{
    m_data = std::make_unique<test::DataFolder>();
}

void TestUpgradeFaults::init()
{
    QDir(test::dataDir("firmware")).removeRecursively();
    test::useProduct("Kalven_vuro_2P", "Hi3516DV300");
}

bool TestUpgradeFaults::failDuring(UpgradeRig& rig, const StepBegun& begun,
                                   const std::function<void()>& fault, JobRecorder** recorderOut,
                                   std::unique_ptr<UvcPatchUpgrade>& job)
{
    job = std::make_unique<UvcPatchUpgrade>(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    auto* recorder = new JobRecorder(*job);
    recorder->setParent(job.get());
    *recorderOut = recorder;
    job->start();
    if (!QTest::qWaitFor([&] { return begun(rig) || recorder->ended; }, kJobLimitMs)
        || recorder->ended) {
        qWarning() << "the step never began";
        return false;
    }
    fault();
    return QTest::qWaitFor([recorder] { return recorder->ended; }, kJobLimitMs);
}

void TestUpgradeFaults::unpluggedAtEachStep_data()
{
    QTest::addColumn<StepBegun>("begun");
    QTest::addColumn<bool>("large");
    QTest::newRow("asked to restart into its upgrade program")
        << received(sim::SimRequestRecord::UpgradeRequest) << false;
    QTest::newRow("a file is uploaded") << sets(XuSelector::kUgUploadData, 500) << true;
    QTest::newRow("its image is downloaded") << sets(XuSelector::kUgFileDownload, 1) << false;
    QTest::newRow("it applies the patch list")
        << received(sim::SimRequestRecord::UpgradeCommand, UpgradeCommands::Bspatch) << false;
    QTest::newRow("it installs the new image")
        << received(sim::SimRequestRecord::UpgradeCommand, UpgradeCommands::RenameFw) << false;
}

void TestUpgradeFaults::unpluggedAtEachStep()
{
    QFETCH(StepBegun, begun);
    QFETCH(bool, large);
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const sim::SimCameraConfig before{QStringLiteral("vuro"), rig.camera->locationId(), rig.sn(),
                                      rig.camera->firmwareVersion()};
    const test::TestPackage package = packageTo(large);
    QVERIFY(test::store(package));

    std::unique_ptr<UvcPatchUpgrade> job;
    JobRecorder* recorder = nullptr;
    QVERIFY(failDuring(
        rig, begun, [&] { QVERIFY(rig.fx.bus().detach(before.locationId)); }, &recorder, job));
    QCOMPARE(recorder->last(), qMakePair(kErrCodeFailure, kFailed));
    QVERIFY(storeHoldsOnlyWholePackages(package.fileName()));

    rig.camera = rig.fx.bus().attach(before);
    QVERIFY(rig.camera);
    rig.camera->setTimeScale(100.0 / test::kUpgradePercent);
    QVERIFY(usable(rig, kMainSystem));
}

void TestUpgradeFaults::restartsOnItsOwn_data()
{
    QTest::addColumn<StepBegun>("begun");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("systemType");
    QTest::newRow("into its main system while a file is uploaded")
        << sets(XuSelector::kUgUploadData, 500) << true << kMainSystem;
    QTest::newRow("into its upgrade program while it applies the patch list")
        << received(sim::SimRequestRecord::UpgradeCommand, UpgradeCommands::Bspatch) << false
        << kUgSystem;
}

void TestUpgradeFaults::restartsOnItsOwn()
{
    QFETCH(StepBegun, begun);
    QFETCH(bool, large);
    QFETCH(int, systemType);
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const QString firmware = rig.camera->firmwareVersion();
    const test::TestPackage package = packageTo(large);
    QVERIFY(test::store(package));

    std::unique_ptr<UvcPatchUpgrade> job;
    JobRecorder* recorder = nullptr;
    QVERIFY(failDuring(
        rig, begun, [&] { QVERIFY(rig.camera->restart(systemType)); }, &recorder, job));
    QCOMPARE(recorder->last(), qMakePair(kErrCodeFailure, kFailed));
    QVERIFY(storeHoldsOnlyWholePackages(package.fileName()));
    QCOMPARE(rig.camera->firmwareVersion(), firmware);
    QVERIFY(usable(rig, systemType));
}

QTEST_GUILESS_MAIN(TestUpgradeFaults)
#include "tst_upgradefaults.moc"
