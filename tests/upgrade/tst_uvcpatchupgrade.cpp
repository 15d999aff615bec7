// The upgrade and log-export job as its dialogs see it, against the simulated camera: the busy
// camera's retries, the checks before the camera is touched, and the log export.
#include "comm/GlobalParams.h"
#include "tests/package/LogCapture.h"
#include "tests/package/TestBytes.h"
#include "tests/package/TestPackage.h"
#include "tests/support/TestSupport.h"
#include "tests/upgrade/JobRecorder.h"
#include "tests/upgrade/StoredPackages.h"
#include "tests/upgrade/UpgradeRig.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/UvcPatchUpgrade.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace vexa::pc;
using platform::UvcRequest;
using test::dataDir;
using test::JobRecorder;
using test::model;
using test::packageFor;
using test::store;
using test::TestPackage;
using test::UpgradeRig;
using test::useProduct;

namespace {

const QString kBusy =
    QStringLiteral("Warning: Please close any other programs that might use device!");
const QString kFailed = QStringLiteral("Upgrade failed, please try again later.");
const QString kOutOfDate = QStringLiteral("The ugprade package is out of date.");
constexpr int kUgSystem = 2;
const char* const kArchive = "/log/vexa_log.tar.gz";

}  // namespace

class TestUvcPatchUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void busyStreamRetriesThenFails();
    void streamFreeOnTheFifthCheck();
    void unknownCameraReportsFailure_data();
    void unknownCameraReportsFailure();
    void emptyStoreFailsBeforeTouchingTheCamera();
    void packageTooOldForOldPlatform_data();
    void packageTooOldForOldPlatform();
    void socVersionMustFit_data();
    void socVersionMustFit();
    void logExportOfBusyCamera();
    void logExportOfOldFirmware();
    void logExportFromMainSystem();
    void logExportFromUpgradeProgram();
    void logExportWithoutArchive_data();
    void logExportWithoutArchive();
    void destroyingARunningJobStopsIt();
    void destroyingTheJobStopsThePackageCheck();
    void upgradeOfCameraInItsUpgradeProgram();
    void failureAfterTheRestart_data();
    void failureAfterTheRestart();
    void cameraNotBackFailsAtTheDeadline();
    void cancelWhileWaitingForTheCamera();
    void jobNeverStartedHandsTheCameraBack();
    void logExportOfTheCamerasOwnLogs();

private:
    // Runs the job to its end; false when it did not end in time.
    bool runToEnd(UvcPatchUpgrade& job, JobRecorder& recorder);
    // Runs a log export of a camera holding `log` (or only its own logs when empty): it
    // succeeds and saves exactly the camera's archive, whose file name lands in `saved`.
    void exportLog(UpgradeRig& rig, const QByteArray& log, QString* saved);
    // Requests of the camera's extension unit made after `since`.
    QList<sim::SimTraceRecord> xuSets(UpgradeRig& rig, qint64 since) const;

    std::unique_ptr<test::DataFolder> m_data;
};

void TestUvcPatchUpgrade::initTestCase()
{
    m_data = std::make_unique<test::DataFolder>();
}

void TestUvcPatchUpgrade::init()
{
    QDir(dataDir("firmware")).removeRecursively();
    QDir(dataDir("log")).removeRecursively();
    useProduct("Kalven_vuro_2P", "Hi3516DV300");
}

bool TestUvcPatchUpgrade::runToEnd(UvcPatchUpgrade& job, JobRecorder& recorder)
{
    job.start();
    return QTest::qWaitFor([&] { return recorder.ended; }, 60000);
}

void TestUvcPatchUpgrade::exportLog(UpgradeRig& rig, const QByteArray& log, QString* saved)
{
    // A camera whose program packs its log folder on request packs this file; one that does
    // not keeps the archive as it stands. Without `log` the camera has its own logs only.
    if (!log.isEmpty()) {
        QVERIFY(rig.camera->putFile(QStringLiteral("/log/exported.log"), log));
        QVERIFY(rig.camera->putFile(QString::fromLatin1(kArchive), log));
    }
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskExtractLog, *rig.list);
    JobRecorder recorder(job);
    QVERIFY(runToEnd(job, recorder));
    const QStringList files = QDir(dataDir("log")).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The one report names the archive saved.
    QCOMPARE(recorder.seen, (QList<QPair<int, QString>>{{1, dataDir("log") + files.first()}}));
    const std::optional<QByteArray> archive = rig.camera->file(QString::fromLatin1(kArchive));
    QVERIFY(archive.has_value() && !archive->isEmpty());
    QCOMPARE(test::readFile(dataDir("log") + files.first()), *archive);
    *saved = files.first();
}

QList<sim::SimTraceRecord> TestUvcPatchUpgrade::xuSets(UpgradeRig& rig, qint64 since) const
{
    QList<sim::SimTraceRecord> out;
    for (const auto& r : rig.fx.requests(rig.camera->unitIds().extensionUnit)) {
        if (r.tMs >= since && r.request == UvcRequest::SetCur)
            out.append(r);
    }
    return out;
}

void TestUvcPatchUpgrade::busyStreamRetriesThenFails()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    rig.camera->updateFaults([](sim::SimFaults& f) { f.streamBusy = true; });
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUpgrade);
    JobRecorder recorder(job);
    QVERIFY(runToEnd(job, recorder));

    QList<QPair<int, QString>> expected;
    for (int i = 0; i < 10; ++i)
        expected.append({kErrCodeWarn, kBusy});
    expected.append({kErrCodeFailure, kFailed});
    QCOMPARE(recorder.seen, expected);
    // The camera is handed back, initialised again.
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
    QVERIFY(rig.listed()->devInited());
}

void TestUvcPatchUpgrade::streamFreeOnTheFifthCheck()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    rig.camera->updateFaults([](sim::SimFaults& f) { f.streamBusy = true; });
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    // On the worker, right after the fourth warning: the fifth check finds the stream free.
    int warnings = 0;
    auto camera = rig.camera;
    connect(
        &job, &UvcPatchUpgrade::progressUpdate, &job,
        [&warnings, camera](int value) {
            if (value == kErrCodeWarn && ++warnings == 4)
                camera->updateFaults([](sim::SimFaults& f) { f.streamBusy = false; });
        },
        Qt::DirectConnection);
    QTest::ignoreMessage(QtCriticalMsg, "Cannot find valid firmware");
    QVERIFY(runToEnd(job, recorder));
    QCOMPARE(recorder.reports().size(), 6);
    QCOMPARE(recorder.reports().last(), qMakePair(kErrCodeFailure, kFailed));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(recorder.reports().at(i).first, kErrCodeWarn);
    QCOMPARE(recorder.reports().at(4).first, 0);
}

void TestUvcPatchUpgrade::unknownCameraReportsFailure_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("msg");
    QTest::newRow("upgrade") << int(UvcPatchUpgrade::UvcTaskUpgrade) << kErrCodeFailure << kFailed;
    QTest::newRow("log export") << int(UvcPatchUpgrade::UvcTaskExtractLog) << 0 << QString();
}

void TestUvcPatchUpgrade::unknownCameraReportsFailure()
{
    QFETCH(int, task);
    QFETCH(int, value);
    QFETCH(QString, msg);
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    QTest::ignoreMessage(QtCriticalMsg, "No matched device: sn = \"NOSUCHCAMERA\"");
    UvcPatchUpgrade job(QStringLiteral("NOSUCHCAMERA"), UvcPatchUpgrade::UvcTaskType(task),
                        *rig.list);
    JobRecorder recorder(job);
    QVERIFY(runToEnd(job, recorder));
    QCOMPARE(recorder.seen, (QList<QPair<int, QString>>{{value, msg}}));
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
}

void TestUvcPatchUpgrade::emptyStoreFailsBeforeTouchingTheCamera()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const qint64 since = rig.fx.bus().trace().records().last().tMs;
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    QTest::ignoreMessage(QtCriticalMsg, "Cannot find valid firmware");
    QVERIFY(runToEnd(job, recorder));
    QCOMPARE(recorder.reports().size(), 2);
    QCOMPARE(recorder.reports().first().first, 0);
    QVERIFY(recorder.reports().first().second.startsWith(
        QStringLiteral("Warning:\n1 Do not disconnect")));
    QCOMPARE(recorder.last().second, kFailed);
    QCOMPARE(xuSets(rig, since + 1).size(), 0);
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
}

void TestUvcPatchUpgrade::packageTooOldForOldPlatform_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("tooOld");
    QTest::newRow("1.0.2.6 on Hi3516DV300") << "vuro"
                                            << "Kalven_vuro_2P"
                                            << "1.0.2.6" << true;
    QTest::newRow("1.0.2.7 on Hi3516DV300") << "vuro"
                                            << "Kalven_vuro_2P"
                                            << "1.0.2.7" << false;
    QTest::newRow("1.0.2.6 on SSC336Q") << "sela"
                                        << "Kalven_sela"
                                        << "1.0.2.6" << false;
}

void TestUvcPatchUpgrade::packageTooOldForOldPlatform()
{
    QFETCH(QString, camera);
    QFETCH(QString, product);
    QFETCH(QString, version);
    QFETCH(bool, tooOld);
    UpgradeRig rig(model(qPrintable(camera)));
    QVERIFY(rig.waitAnnounced());
    const QString platform = rig.listed()->devInfo().value("platform").toString();
    useProduct(qPrintable(product), qPrintable(platform));
    QVERIFY(store(packageFor(platform.toLatin1(), version)));
    const qint64 since = rig.fx.bus().trace().records().last().tMs;
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    QVERIFY(runToEnd(job, recorder));
    if (tooOld) {
        QCOMPARE(recorder.last(), qMakePair(kErrCodeFailure, kOutOfDate));
        QCOMPARE(xuSets(rig, since + 1).size(), 0);
    } else {
        // The camera was told that an upgrade begins.
        const auto records = rig.camera->requestRecords();
        QVERIFY(std::any_of(records.begin(), records.end(), [](const sim::SimRequestRecord& r) {
            return r.kind == sim::SimRequestRecord::IndicateUpgrade && r.mode == 1;
        }));
    }
}

void TestUvcPatchUpgrade::socVersionMustFit_data()
{
    QTest::addColumn<int>("soc");
    QTest::addColumn<bool>("fits");
    QTest::newRow("any camera") << 0 << true;
    QTest::newRow("the camera's") << 1 << true;
    QTest::newRow("another") << 2 << false;
}

void TestUvcPatchUpgrade::socVersionMustFit()
{
    QFETCH(int, soc);
    QFETCH(bool, fits);
    UpgradeRig rig;  // socver 1
    QVERIFY(rig.waitAnnounced());
    QVERIFY(store(packageFor("Hi3516DV300", QStringLiteral("1.4.0.0"), qint8(soc))));
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    if (!fits)
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^firmware soc version mismatch 2 1"));
    QVERIFY(runToEnd(job, recorder));
    const auto records = rig.camera->requestRecords();
    const bool indicated = std::any_of(records.begin(), records.end(), [](const auto& r) {
        return r.kind == sim::SimRequestRecord::IndicateUpgrade;
    });
    QCOMPARE(indicated, fits);
}

// A busy stream ends the export at once; the camera still runs its main system and gets no
// command at all.
void TestUvcPatchUpgrade::logExportOfBusyCamera()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    rig.camera->updateFaults([](sim::SimFaults& f) { f.streamBusy = true; });
    const qint64 since = rig.fx.bus().trace().records().last().tMs;
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskExtractLog, *rig.list);
    JobRecorder recorder(job);
    QVERIFY(runToEnd(job, recorder));
    QCOMPARE(recorder.seen, (QList<QPair<int, QString>>{{0, kBusy}}));
    QCOMPARE(xuSets(rig, since + 1).size(), 0);
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
    QCOMPARE(rig.camera->field(sim::SimField::AiTargetLock), 0);
}

void TestUvcPatchUpgrade::logExportOfOldFirmware()
{
    UpgradeRig rig(model("vuro", "1.0.2.6"));
    QVERIFY(rig.waitAnnounced());
    const qint64 since = rig.fx.bus().trace().records().last().tMs;
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskExtractLog, *rig.list);
    JobRecorder recorder(job);
    QVERIFY(runToEnd(job, recorder));
    QCOMPARE(recorder.seen, (QList<QPair<int, QString>>{{0, QString()}}));
    QCOMPARE(xuSets(rig, since + 1).size(), 0);
    QVERIFY(rig.list->getDevBySn(rig.sn()));
}

// A camera in its main system prepares its logs, restarts into its upgrade program for the
// export and is told to reboot: it comes back in its main system and is listed again.
void TestUvcPatchUpgrade::logExportFromMainSystem()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const UvcDevices::DevicePtr before = rig.listed();
    QString saved;
    exportLog(rig, test::TestBytes::code(200000, 32), &saved);
    if (QTest::currentTestFailed())
        return;

    QList<int> kinds;
    for (const auto& r : rig.camera->requestRecords())
        kinds.append(r.kind);
    const int prepared = kinds.indexOf(sim::SimRequestRecord::LogPreparation);
    QVERIFY(prepared >= 0);
    QVERIFY(kinds.indexOf(sim::SimRequestRecord::UpgradeRequest, prepared) > prepared);
    // Into the upgrade program and back.
    QVERIFY(rig.waitRelisted(1, 2, before));
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
}

// A camera found in its upgrade program is not restarted first; its archive is saved under the
// date, "vexa_log_" and the serial number, and the camera reboots into its main system.
void TestUvcPatchUpgrade::logExportFromUpgradeProgram()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    rig.camera->setSystemType(kUgSystem);
    QVERIFY(rig.listed()->initDev());
    QCOMPARE(rig.listed()->sysType(), kUgSystem);
    const UvcDevices::DevicePtr before = rig.listed();
    const QDateTime begun = QDateTime::currentDateTime();
    QString saved;
    exportLog(rig, test::TestBytes::code(300000, 31), &saved);
    if (QTest::currentTestFailed())
        return;
    const QRegularExpression name(
        QStringLiteral("^(\\d{8}_\\d{6})_vexa_log_%1\\.tar\\.gz$").arg(rig.sn()));
    const QRegularExpressionMatch match = name.match(saved);
    QVERIFY2(match.hasMatch(), qPrintable(saved));
    const QDateTime stamped = QDateTime::fromString(match.captured(1),
                                                    QStringLiteral("yyyyMMdd_hhmmss"));
    QVERIFY(stamped >= begun.addSecs(-1) && stamped <= QDateTime::currentDateTime());

    const auto records = rig.camera->requestRecords();
    QVERIFY(std::none_of(records.begin(), records.end(), [](const auto& r) {
        return r.kind == sim::SimRequestRecord::UpgradeRequest;
    }));
    QVERIFY(rig.waitRelisted(1, 1, before));
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
}

void TestUvcPatchUpgrade::logExportWithoutArchive_data()
{
    QTest::addColumn<bool>("commandStalls");
    QTest::addColumn<QString>("logged");
    QTest::newRow("pack command stalls") << true << "UG_UVC_UP_CMD_PACK_LOG failed";
    QTest::newRow("pack state unreadable") << false << "get UG_UVC_UP_CMD_PACK_LOG state failed";
}

// Without the archive's size the export ends before any download, and nothing is saved.
void TestUvcPatchUpgrade::logExportWithoutArchive()
{
    QFETCH(bool, commandStalls);
    QFETCH(QString, logged);
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    rig.camera->setSystemType(kUgSystem);
    QVERIFY(rig.listed()->initDev());
    rig.camera->updateFaults([commandStalls](sim::SimFaults& f) {
        if (commandStalls)
            f.upgradeCommandFailures.append({9, sim::SimCountedFault::always()});
        else
            f.transferFaults.append(
                {{sim::SimTransferTarget::ExtensionUnit, 5, int(UvcRequest::GetCur)},
                 -1,
                 sim::SimCountedFault::always()});
    });
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskExtractLog, *rig.list);
    JobRecorder recorder(job);
    rig.fx.bus().trace().clear();
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(logged));
    QVERIFY(runToEnd(job, recorder));
    QCOMPARE(recorder.seen, (QList<QPair<int, QString>>{{0, QString()}}));
    QCOMPARE(rig.fx.requests(rig.camera->unitIds().extensionUnit, 4).size(), 0);
    QVERIFY(QDir(dataDir("log")).entryList(QDir::Files).isEmpty());
}

// The owner goes away while the job waits for a busy camera: the job stops at once, hands the
// camera back and the owner's destruction returns.
void TestUvcPatchUpgrade::destroyingARunningJobStopsIt()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    UpgradeTimings::setPercent(100);
    rig.camera->updateFaults([](sim::SimFaults& f) { f.streamBusy = true; });
    auto job = std::make_unique<UvcPatchUpgrade>(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade,
                                                 *rig.list);
    JobRecorder recorder(*job);
    job->start();
    QTRY_COMPARE(recorder.count(kErrCodeWarn), 1);
    QElapsedTimer clock;
    clock.start();
    job.reset();
    QVERIFY(clock.elapsed() < 1500);
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
}

// The owner goes away as the job starts to check the package: the check stops too, instead of
// reading the whole package first, and the package stays in the store.
void TestUvcPatchUpgrade::destroyingTheJobStopsThePackageCheck()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const TestPackage package = packageFor("Hi3516DV300", QStringLiteral("1.4.0.0"));
    QVERIFY(store(package));
    auto job = std::make_unique<UvcPatchUpgrade>(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade,
                                                 *rig.list);
    JobRecorder recorder(*job);
    test::LogCapture log;
    std::atomic<bool> checking{false};
    // The check logs the package's path as it begins; the job's thread is held there, in an
    // event loop of its own, until the job's end asks that thread to quit.
    log.onMessage([&checking, path = dataDir("firmware") + package.fileName()](
                      QtMsgType type, const QString& message) {
        if (type != QtDebugMsg || !message.endsWith(path) || checking.exchange(true))
            return;
        QEventLoop held;
        held.exec();
    });
    job->start();
    QTRY_VERIFY(checking);
    job.reset();
    QVERIFY(log.messages(QtCriticalMsg)
                .contains(QStringLiteral(
                    "bool vexa::pc::FirmwarePackage::verifyFirmware() Verification cancelled")));
    QVERIFY(QFileInfo::exists(dataDir("firmware") + package.fileName()));
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
}

// A camera found in its upgrade program is neither told of the upgrade nor asked to restart:
// the job goes straight to the upgrade program's commands, downloads in motion JPEG.
void TestUvcPatchUpgrade::upgradeOfCameraInItsUpgradeProgram()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    rig.camera->setSystemType(kUgSystem);
    QVERIFY(rig.listed()->initDev());
    QVERIFY(store(packageFor("Hi3516DV300", QStringLiteral("1.4.0.0"))));
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    QVERIFY(runToEnd(job, recorder));

    QList<QByteArray> commands;
    for (const auto& r : rig.camera->requestRecords()) {
        QVERIFY(r.kind != sim::SimRequestRecord::IndicateUpgrade);
        QVERIFY(r.kind != sim::SimRequestRecord::UpgradeRequest);
        if (r.kind == sim::SimRequestRecord::UpgradeCommand)
            commands.append(r.raw.left(2));
    }
    QVERIFY(commands.contains(QByteArray::fromHex("0a00")));
}

namespace {

enum class Failure { NoReturn, StreamTypeStalls, UploadStartStalls, PacketsDamaged };

void strike(sim::SimCamera& camera, Failure failure)
{
    camera.updateFaults([failure](sim::SimFaults& f) {
        switch (failure) {
        case Failure::NoReturn:
            f.noReturn = sim::SimCountedFault::always();
            break;
        case Failure::StreamTypeStalls:
            f.upgradeCommandFailures.append({10, sim::SimCountedFault::always()});
            break;
        case Failure::UploadStartStalls:
            f.transferFaults.append(
                {{sim::SimTransferTarget::ExtensionUnit, 1, int(UvcRequest::SetCur)},
                 -1,
                 sim::SimCountedFault::always()});
            break;
        case Failure::PacketsDamaged:
            f.packetCrc = {-1, sim::SimCountedFault::always()};
            break;
        }
    });
}

// A package in the store for a camera that will not come back from its restart, and the
// deadline for its return at `percent` % of its length.
void neverBack(UpgradeRig& rig, int percent)
{
    UpgradeTimings::setDeadlinePercent(percent);
    QVERIFY(store(packageFor("Hi3516DV300", QStringLiteral("1.4.0.0"))));
    strike(*rig.camera, Failure::NoReturn);
}

}  // namespace

void TestUvcPatchUpgrade::failureAfterTheRestart_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("gone");
    QTest::newRow("camera does not come back")
        << int(Failure::NoReturn) << "^reopenWithDelay failed$" << true;
    QTest::newRow("download format command stalls")
        << int(Failure::StreamTypeStalls) << "^UG_UVC_UP_CMD_STREAM_TYPE failed$" << false;
    QTest::newRow("upload start stalls") << int(Failure::UploadStartStalls)
                                         << "^fileUploadByUvc failed .*fwheader.bin.lzma" << false;
    QTest::newRow("every packet damaged")
        << int(Failure::PacketsDamaged) << "^fileUploadByUvc failed .*fwheader.bin.lzma" << false;
}

// Once the camera has been asked to restart, a failing step ends the upgrade with a failure
// and the progress ticks stop before it; a camera still on the bus stays listed, handed back,
// and one that never came back leaves the list.
void TestUvcPatchUpgrade::failureAfterTheRestart()
{
    QFETCH(int, failure);
    QFETCH(QString, logged);
    QFETCH(bool, gone);
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    QVERIFY(store(packageFor("Hi3516DV300", QStringLiteral("1.4.0.0"))));
    const UvcDevices::DevicePtr before = rig.listed();
    strike(*rig.camera, Failure(failure));
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(logged));
    QTest::ignoreMessage(QtCriticalMsg, "upgrade failed");
    QVERIFY(runToEnd(job, recorder));

    QCOMPARE(recorder.reports().size(), 2);
    QCOMPARE(recorder.reports().last(), qMakePair(kErrCodeFailure, kFailed));
    QCOMPARE(recorder.seen.last(), qMakePair(kErrCodeFailure, kFailed));
    const QList<int> ticks = recorder.ticks();
    QVERIFY(std::is_sorted(ticks.begin(), ticks.end()));
    QCOMPARE(rig.camera->bootCount(), uint64_t(1));
    if (gone) {
        QCOMPARE(rig.events.seen.last(), qMakePair(rig.sn().toLatin1(), false));
        QVERIFY(!rig.listed());
        return;
    }
    QCOMPARE(rig.camera->systemType(), kUgSystem);
    // The job closed the listed object for the restart: the camera is listed afresh, as it is
    // now, so that the next attempt finds a working camera in its upgrade program.
    QVERIFY(rig.waitRelisted(kUgSystem, 1, before));
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
    QCOMPARE(rig.listed()->sysType(), kUgSystem);
    // The package stays in the store for the next attempt.
    QVERIFY(
        QFileInfo::exists(dataDir("firmware") + packageFor("Hi3516DV300", "1.4.0.0").fileName()));
}

// A camera that never comes back from its restart: the job looks for it until the deadline
// for its return, not for a fixed count of tries, and then fails plainly.
void TestUvcPatchUpgrade::cameraNotBackFailsAtTheDeadline()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    // The deadline at 3 %: 3.6 s, against 0.15 s of waits before it at the rig's 1 %.
    neverBack(rig, 3);
    UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
    JobRecorder recorder(job);
    QTest::ignoreMessage(QtCriticalMsg, "new UvcDevice failed");
    QTest::ignoreMessage(QtCriticalMsg, "reopenWithDelay failed");
    QTest::ignoreMessage(QtCriticalMsg, "upgrade failed");
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runToEnd(job, recorder));
    QVERIFY2(clock.elapsed() >= 3600, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(recorder.seen.last(), qMakePair(kErrCodeFailure, kFailed));
    QCOMPARE(rig.camera->bootCount(), uint64_t(1));
}

// Cancelled while it waits for a camera that does not come back, the job stops at once, not at
// the deadline.
void TestUvcPatchUpgrade::cancelWhileWaitingForTheCamera()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    neverBack(rig, 100);
    auto job = std::make_unique<UvcPatchUpgrade>(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade,
                                                 *rig.list);
    JobRecorder recorder(*job);
    test::LogCapture log;
    job->start();
    QTRY_VERIFY(log.messages(QtInfoMsg).contains(QStringLiteral("reopen device")));
    QElapsedTimer clock;
    clock.start();
    job.reset();
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!recorder.ended || recorder.seen.last().first != kErrCodeSuccess);
}

// A job that was made but never run leaves the camera to its device thread and hot-plug.
void TestUvcPatchUpgrade::jobNeverStartedHandsTheCameraBack()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    {
        UvcPatchUpgrade job(rig.sn(), UvcPatchUpgrade::UvcTaskUpgrade, *rig.list);
        QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUpgrade);
    }
    QCOMPARE(rig.listed()->devMode(), UvcDevice::DevModeUvc);
}

// The camera's own log folder, with its factory log copied in by the log preparation, is
// packed, fetched and saved as the camera packed it.
void TestUvcPatchUpgrade::logExportOfTheCamerasOwnLogs()
{
    UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    QString saved;
    exportLog(rig, QByteArray(), &saved);
    if (QTest::currentTestFailed())
        return;
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {test::sourceDir() + QStringLiteral("/tests/sim/make_upgrade_files.py"),
                  QStringLiteral("untar"), dataDir("log") + saved});
    QVERIFY(python.waitForFinished(60000));
    const QByteArray members = python.readAllStandardOutput();
    QVERIFY2(members.contains("log/vexa.log ") && members.contains("log/ai/LogFac0 "),
             members.constData());
}

QTEST_GUILESS_MAIN(TestUvcPatchUpgrade)
#include "tst_uvcpatchupgrade.moc"
