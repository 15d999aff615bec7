// The upgrade job and the local firmware store, against simulated cameras: which stored
// package an upgrade takes, two upgrades at once from one stored package, and the disk space
// the work files need.
#include "tests/package/LogCapture.h"
#include "tests/support/TestSupport.h"
#include "tests/upgrade/JobRecorder.h"
#include "tests/upgrade/StoredPackages.h"
#include "tests/upgrade/UpgradeRig.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/UpgradeSpace.h"
#include "uvc/upgrade/UvcPatchUpgrade.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace vexa::pc;
using test::dataDir;
using test::JobRecorder;
using test::model;
using test::packageFor;
using test::UpgradeRig;

namespace {

const QString kSucceeded = QStringLiteral("Upgrade successfully!");
const QString kFailed = QStringLiteral("Upgrade failed, please try again later.");
constexpr int kMainSystem = 1;
const QString kPlatform = QStringLiteral("Hi3516DV300");

QString storePath(const QString& name)
{
    return dataDir("firmware") + name;
}

// Everything left in the store's folders for work files.
QStringList workLeft()
{
    QStringList left;
    QDir work(dataDir("firmware") + QStringLiteral(".work"));
    for (const QString& folder : work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        left.append(folder);
    return left;
}

bool cameraWasAskedToChange(const sim::SimCamera& camera)
{
    const auto records = camera.requestRecords();
    return std::any_of(records.begin(), records.end(), [](const sim::SimRequestRecord& r) {
        return r.kind == sim::SimRequestRecord::IndicateUpgrade;
    });
}

}  // namespace

class TestUpgradeStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newestValidPackageIsTaken_data();
    void newestValidPackageIsTaken();
    void twoCamerasFromOneStoredPackage();
    void missingSpaceStopsBeforeTheRestart();

private:
    // Runs the job to its end; false when it did not end in time.
    static bool runToEnd(UvcPatchUpgrade& job, JobRecorder& recorder);

    std::unique_ptr<test::DataFolder> m_data;
};

void TestUpgradeStore::initTestCase()
{
    m_data = std::make_unique<test::DataFolder>();
}

void TestUpgradeStore::init()
{
    QDir(dataDir("firmware")).removeRecursively();
    test::useProduct("Kalven_vuro_2P", "Hi3516DV300");
}

void TestUpgradeStore::cleanup()
{
    UpgradeSpace::reset();
}

bool TestUpgradeStore::runToEnd(UvcPatchUpgrade& job, JobRecorder& recorder)
{
    job.start();
    return QTest::qWaitFor([&] { return recorder.ended; }, 120000);
}

void TestUpgradeStore::newestValidPackageIsTaken_data()
{
    QTest::addColumn<QString>("newer");  // what stands in the store under a newer name
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a damaged file") << "damaged";
    QTest::newRow("a link to a valid package") << "link";
}

// A newer name that is no valid package stops no upgrade: the camera is upgraded from the
// newest package that verifies, and what was skipped for failing its check is logged.
void TestUpgradeStore::newestValidPackageIsTaken()
{
    QFETCH(QString, newer);
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const QString version = QStringLiteral("1.4.0.0");
    QVERIFY(test::store(packageFor(kPlatform.toLatin1(), version)));
    const test::TestPackage newest = packageFor(kPlatform.toLatin1(), QStringLiteral("1.5.0.0"));
    const QString newerPath = storePath(newest.fileName());
    QTemporaryDir elsewhere;
    if (newer == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(newerPath));
    } else if (newer == QLatin1String("damaged")) {
        QByteArray bytes = newest.build();
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);
        QVERIFY(test::writeFile(newerPath, bytes));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Md5 check failed"));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^firmware check  \".*1\\.5\\.0\\.0.*\" failed$"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Package skipped: .*1\\.5\\.0\\.0"));
    } else {
        const QString target = elsewhere.filePath(newest.fileName());
        QVERIFY(test::writeFile(target, newest.build()));
        QVERIFY(QFile::link(target, newerPath));
    }

    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    QVERIFY(runToEnd(job, recorder));
    QCOMPARE(recorder.last(), qMakePair(kErrCodeSuccess, kSucceeded));
    QCOMPARE(rig.camera->firmwareVersion(), version);
}

// Two cameras of one product with different firmware, upgraded from the one stored package:
// the first job is held while it makes its first patch list (its camera's image fetched, the
// segment patches under way), and the second runs from start to end meanwhile. Each job makes
// its files in a folder of its own, the job that ends first leaves the package and its twin to
// the other, and the store is empty once both have ended.
void TestUpgradeStore::twoCamerasFromOneStoredPackage()
{
    UpgradeRig rig;
    const std::shared_ptr<sim::SimCamera> second = rig.fx.attach(model("vuro", "1.3.0.2"));
    QVERIFY(second);
    second->setTimeScale(100.0 / test::kUpgradePercent);
    const QString secondSn = second->serial();
    for (const QString& sn : {rig.sn(), secondSn}) {
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const UvcDevices::DevicePtr listed = rig.list->getDevBySn(sn);
                         return listed && listed->devInited();
                     },
                     10000),
                 qPrintable(sn));
    }
    QVERIFY(rig.camera->firmwareVersion() != second->firmwareVersion());
    const QString version = QStringLiteral("1.4.0.0");
    const QByteArray package = packageFor(kPlatform.toLatin1(), version).build();
    QVERIFY(test::store(packageFor(kPlatform.toLatin1(), version)));

    // The held job's own thread waits in its log line until the other job has ended. What it
    // waits on outlives both jobs, and a failed check lets it go on.
    QSemaphore holding;
    QSemaphore resume;
    std::atomic<bool> once{false};
    test::LogCapture log;
    UvcPatchUpgrade held(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    UvcPatchUpgrade other(secondSn, UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    const auto letGo = qScopeGuard([&] { resume.release(); });
    JobRecorder heldRecorder(held);
    JobRecorder otherRecorder(other);
    log.onMessage([&](QtMsgType, const QString& message) {
        if (QThread::currentThread() == &held && message.startsWith(QLatin1String("bsdiff start"))
            && !once.exchange(true)) {
            holding.release();
            resume.acquire();
        }
    });
    held.start();
    QVERIFY(QTest::qWaitFor([&] { return holding.available() > 0 || heldRecorder.ended; }, 60000));
    QVERIFY(!heldRecorder.ended);
    other.start();
    QVERIFY(QTest::qWaitFor([&] { return otherRecorder.ended; }, 120000));
    resume.release();
    QVERIFY(QTest::qWaitFor([&] { return heldRecorder.ended; }, 120000));

    QCOMPARE(otherRecorder.last(), qMakePair(kErrCodeSuccess, kSucceeded));
    QCOMPARE(heldRecorder.last(), qMakePair(kErrCodeSuccess, kSucceeded));
    for (const std::shared_ptr<sim::SimCamera>& camera : {rig.camera, second}) {
        QCOMPARE(camera->systemType(), kMainSystem);
        QCOMPARE(camera->firmwareVersion(), version);
        QVERIFY(camera->firmwarePackage() == package);
    }
    QCOMPARE(QDir(dataDir("firmware")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(workLeft(), QStringList());
}

// Too little space for the work files ends the job before the camera is asked to change
// anything, and says so with the numbers; the package stays for a later try.
void TestUpgradeStore::missingSpaceStopsBeforeTheRestart()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const QString firmware = rig.camera->firmwareVersion();
    const uint64_t boots = rig.camera->bootCount();
    const test::TestPackage package = packageFor(kPlatform.toLatin1(), QStringLiteral("1.4.0.0"));
    QVERIFY(test::store(package));
    const qint64 size = package.build().size();
    // One byte short of the camera's image and a patch list as large as the package.
    UpgradeSpace::setAvailable(2 * size - 1);

    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Not enough disk space"));
    QVERIFY(runToEnd(job, recorder));

    const QString store = dataDir("firmware");
    QCOMPARE(recorder.last(),
             qMakePair(kErrCodeFailure,
                       QStringLiteral("Upgrade failed: there is not enough free disk space. The "
                                      "upgrade needs 1 MB in %1, where 0 MB are free. Please free "
                                      "at least 1 MB and try again.")
                           .arg(store)));
    QVERIFY(!cameraWasAskedToChange(*rig.camera));
    QCOMPARE(rig.camera->bootCount(), boots);
    QCOMPARE(rig.camera->firmwareVersion(), firmware);
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
    QVERIFY(QFile::exists(storePath(package.fileName())));
    QCOMPARE(workLeft(), QStringList());

    // With the space there, the same package goes on.
    UpgradeSpace::setAvailable(2 * size);
    UvcPatchUpgrade again(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder againRecorder(again);
    QVERIFY(runToEnd(again, againRecorder));
    QCOMPARE(againRecorder.last(), qMakePair(kErrCodeSuccess, kSucceeded));
}

QTEST_GUILESS_MAIN(TestUpgradeStore)
#include "tst_upgradestore.moc"
