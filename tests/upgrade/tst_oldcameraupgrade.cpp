// The upgrade of a camera too old for an upgrade program, against the simulated camera: the
// helper program from the camera maker goes over in shell-command frames, none longer than a
// frame holds, is joined and run on the camera, and installs the upgrade system; the job then
// upgrades the main system as usual.
#include "tests/support/TestSupport.h"
#include "tests/upgrade/JobRecorder.h"
#include "tests/upgrade/StoredPackages.h"
#include "tests/upgrade/UpgradeRig.h"
#include "uvc/upgrade/OldCameraUpdate.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/ShellCommandFrames.h"
#include "uvc/upgrade/UvcPatchUpgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexa::pc;
using test::JobRecorder;
using test::UpgradeRig;

namespace {

const QString kVersion = QStringLiteral("1.4.0.0");
// Chunks 1..99 carry 18 bytes, 100..9999 carry 17: 170082 bytes fill 9999 chunks.
constexpr int kLastOfFourDigits = 170082;

// `plain` packed as `lzma -d` takes it, by the sim tests' own script.
bool packAlone(const QString& plain, const QString& packed)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {test::sourceDir() + QStringLiteral("/tests/sim/make_upgrade_files.py"),
                  QStringLiteral("alone"), plain, packed});
    return python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit
           && python.exitCode() == 0;
}

QByteArray randomBytes(int size)
{
    QByteArray out(size, '\0');
    QRandomGenerator generator(1234);
    for (char& c : out)
        c = char(generator.bounded(256));
    return out;
}

}  // namespace

class TestOldCameraUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chunkCount_data();
    void chunkCount();
    void joinCommandsFit_data();
    void joinCommandsFit();
    void shellFramesAreNeverCut();
    void helperIsLookedUpBesideTheProgram();
    void helperOfTenThousandChunks();
    void missingHelperStopsBeforeTheCamera();
    void retryFromTheNewUpgradeProgram();

private:
    std::unique_ptr<test::DataFolder> m_data;
    QTemporaryDir m_scratch;
};

void TestOldCameraUpgrade::initTestCase()
{
    m_data = std::make_unique<test::DataFolder>();
}

void TestOldCameraUpgrade::init()
{
    QDir(test::dataDir("firmware")).removeRecursively();
    test::useProduct("Kalven_vuro_2P", "Hi3516DV300");
}

void TestOldCameraUpgrade::cleanup()
{
    OldCameraUpdate::setHelperPath(QString());
}

void TestOldCameraUpgrade::chunkCount_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("chunks");
    QTest::newRow("empty") << qint64(0) << 0;
    QTest::newRow("one byte") << qint64(1) << 1;
    // 99 chunks of 18 bytes, chunk 100 of 17, chunk 101 of 1.
    QTest::newRow("1800 bytes") << qint64(1800) << 101;
    QTest::newRow("last four-digit chunk full") << qint64(kLastOfFourDigits) << 9999;
    QTest::newRow("one byte more") << qint64(kLastOfFourDigits + 1) << 10000;
    // Chunks of five digits carry 16 bytes.
    QTest::newRow("chunk 10001") << qint64(kLastOfFourDigits + 17) << 10001;
}

void TestOldCameraUpgrade::chunkCount()
{
    QFETCH(qint64, size);
    QFETCH(int, chunks);
    QCOMPARE(OldCameraUpdate::chunkCount(size), chunks);
    for (int n : {1, 99, 100, 9999, 10000, 99999, 100000}) {
        const QByteArray command = OldCameraUpdate::chunkCommand(
            QByteArray(OldCameraUpdate::chunkBytes(n), 'x'), n);
        QVERIFY2(command.size() <= 46 && command.size() >= 45, command.constData());
    }
}

void TestOldCameraUpgrade::joinCommandsFit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("first");  // empty: the job must refuse
    // As the camera's scripts have always been sent, backslash included.
    QTest::newRow("101 chunks") << 101
                                << QByteArray("echo -n \"for i in \\$(seq 101); do \" > /log/m1");
    QTest::newRow("9999 chunks") << 9999
                                 << QByteArray("echo -n \"for i in \\$(seq 9999); do \" > /log/m1");
    // Too long with the blanks around the redirection: the same command without them.
    QTest::newRow("10000 chunks") << 10000
                                  << QByteArray("echo -n \"for i in \\$(seq 10000); do \">/log/m1");
    QTest::newRow("999999 chunks")
        << 999999 << QByteArray("echo -n \"for i in \\$(seq 999999); do \">/log/m1");
    QTest::newRow("1000000 chunks") << 1000000 << QByteArray();
}

void TestOldCameraUpgrade::joinCommandsFit()
{
    QFETCH(int, count);
    QFETCH(QByteArray, first);
    const QList<QByteArray> commands = OldCameraUpdate::joinCommands(count,
                                                                     QStringLiteral("/log/tf"));
    if (first.isEmpty()) {
        QVERIFY(commands.isEmpty());
        return;
    }
    QCOMPARE(commands.size(), 6);
    QCOMPARE(commands.first(), first);
    QCOMPARE(commands.at(3), QByteArray("echo -n \" >> /log/tf; done; done\" > /log/m4"));
    for (const QByteArray& command : commands)
        QVERIFY2(command.size() <= ShellCommandFrames::kMaxText, command.constData());
}

void TestOldCameraUpgrade::shellFramesAreNeverCut()
{
    const QByteArray fits(46, 'a');
    const auto frame = ShellCommandFrames::shellCommand(fits);
    QVERIFY(frame.has_value());
    QVERIFY(!ShellCommandFrames::shellCommand(fits + 'a').has_value());
    QVERIFY(!ShellCommandFrames::shellCommand(QByteArray("rm\0 -rf /", 9)).has_value());
}

void TestOldCameraUpgrade::helperIsLookedUpBesideTheProgram()
{
    QCOMPARE(OldCameraUpdate::helperPath(),
             QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../ugpatch/vxtfu.lzma"));
}

// A helper of more than 10000 chunks: the join script's first command no longer fits with
// its blanks, is sent without them, and the camera joins every chunk.
void TestOldCameraUpgrade::helperOfTenThousandChunks()
{
    const QByteArray program = randomBytes(kLastOfFourDigits + 4000);
    const QString plain = m_scratch.filePath(QStringLiteral("vxtfu"));
    const QString packed = m_scratch.filePath(QStringLiteral("vxtfu.lzma"));
    QVERIFY(test::writeFile(plain, program));
    QVERIFY(packAlone(plain, packed));
    const int chunks = OldCameraUpdate::chunkCount(test::readFile(packed).size());
    QVERIFY(chunks > 10000);
    OldCameraUpdate::setHelperPath(packed);

    UpgradeRig rig(test::model("vuro", "1.0.2.6"));
    QVERIFY(rig.waitAnnounced());
    QVERIFY(test::store(test::packageFor("Hi3516DV300", kVersion)));
    const UvcDevices::DevicePtr before = rig.listed();
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    job.start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.ended; }, 300000));

    QCOMPARE(recorder.seen.last(),
             qMakePair(kErrCodeSuccess, QStringLiteral("Upgrade successfully!")));
    // The helper arrived whole and ran from "/log/t"; every chunk file is there.
    QCOMPARE(rig.camera->file(QStringLiteral("/log/t")).value_or(QByteArray()), program);
    QVERIFY(rig.camera->file(QStringLiteral("/log/%1").arg(chunks)).has_value());
    QVERIFY(!rig.camera->file(QStringLiteral("/log/%1").arg(chunks + 1)).has_value());
    // The helper formatted and wrote the updater volume; then came the main system.
    QList<int> commands;
    for (const auto& r : rig.camera->requestRecords()) {
        if (r.kind == sim::SimRequestRecord::UpgradeCommand)
            commands.append(r.mode);
    }
    QVERIFY(commands.indexOf(1) >= 0 && commands.indexOf(1) < commands.indexOf(2));
    QVERIFY(rig.waitRelisted(1, 2, before));
    QCOMPARE(rig.camera->firmwareVersion(), kVersion);
}

void TestOldCameraUpgrade::missingHelperStopsBeforeTheCamera()
{
    const QString missing = m_scratch.filePath(QStringLiteral("ugpatch/vxtfu.lzma"));
    OldCameraUpdate::setHelperPath(missing);
    UpgradeRig rig(test::model("vuro", "1.0.2.6"));
    QVERIFY(rig.waitAnnounced());
    QVERIFY(test::store(test::packageFor("Hi3516DV300", kVersion)));
    const qint64 since = rig.fx.bus().trace().records().last().tMs;
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("^Upgrade helper program missing: .*vxtfu.lzma"));
    job.start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.ended; }, 60000));

    QCOMPARE(recorder.seen.last().first, kErrCodeFailure);
    QVERIFY2(recorder.seen.last().second.contains(missing),
             qPrintable(recorder.seen.last().second));
    // Nothing was written to the camera.
    for (const auto& r : rig.fx.requests(rig.camera->unitIds().extensionUnit))
        QVERIFY(r.tMs <= since || r.request != platform::UvcRequest::SetCur);
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
    QCOMPARE(rig.camera->bootCount(), uint64_t(0));
}

// The helper put in the upgrade system, then the main system failed to install: the camera
// is left in its new upgrade program, which still reports the old firmware version. The next
// attempt starts from there, as for any camera in its upgrade program, and succeeds.
void TestOldCameraUpgrade::retryFromTheNewUpgradeProgram()
{
    const QString plain = m_scratch.filePath(QStringLiteral("small"));
    const QString packed = m_scratch.filePath(QStringLiteral("small.lzma"));
    QVERIFY(test::writeFile(plain, randomBytes(3000)));
    QVERIFY(packAlone(plain, packed));
    OldCameraUpdate::setHelperPath(packed);
    UpgradeRig rig(test::model("vuro", "1.0.2.6"));
    QVERIFY(rig.waitAnnounced());
    QVERIFY(test::store(test::packageFor("Hi3516DV300", kVersion)));
    rig.camera->updateFaults(
        [](sim::SimFaults& f) { f.patchFails = sim::SimCountedFault::times(1); });
    {
        UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
        JobRecorder recorder(job);
        job.start();
        QVERIFY(QTest::qWaitFor([&] { return recorder.ended; }, 300000));
        QCOMPARE(
            recorder.seen.last(),
            qMakePair(kErrCodeFailure, QStringLiteral("Upgrade failed, please try again later.")));
    }
    QVERIFY(QTest::qWaitFor(
        [&] {
            const UvcDevices::DevicePtr listed = rig.listed();
            return listed && listed->devInited() && listed->sysType() == UvcDevice::DevUgSys;
        },
        10000));
    QCOMPARE(rig.listed()->fwVersion(), QStringLiteral("1.0.2.6"));
    const UvcDevices::DevicePtr before = rig.listed();
    const uint64_t boots = rig.camera->bootCount();

    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    job.start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.ended; }, 300000));
    QCOMPARE(recorder.seen.last(),
             qMakePair(kErrCodeSuccess, QStringLiteral("Upgrade successfully!")));
    QVERIFY(rig.waitRelisted(UvcDevice::DevMainSys, boots + 1, before));
    QCOMPARE(rig.camera->firmwareVersion(), kVersion);
}

QTEST_GUILESS_MAIN(TestOldCameraUpgrade)
#include "tst_oldcameraupgrade.moc"
