#include "tests/uicomm/UiTestSupport.h"
#include "uicomm/UvcUpgradeProgress.h"
#include "uvc/upgrade/ProgressCodes.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using vexa::pc::test::clickButton;
using vexa::pc::test::forceOk;
using vexa::pc::test::ProgressView;
using vexa::pc::test::runModal;

// Stands in for the camera upgrade job: reports a scripted list from its own thread, then
// optionally keeps running until it is asked to stop. Like the real job, deleting it stops it.
class ScriptedJob : public QThread
{
    Q_OBJECT

public:
    ~ScriptedJob() override
    {
        requestInterruption();
        wait();
    }

    QList<QPair<int, QString>> reports;
    bool runUntilInterrupted = false;
    // Shared with the test, which reads it after the dialog has deleted the job.
    const std::shared_ptr<std::atomic<bool>> stoppedCooperatively =
        std::make_shared<std::atomic<bool>>(false);
    QString sn;

signals:
    void progressUpdate(int value, const QString& msg);

protected:
    void run() override
    {
        for (const auto& report : reports)
            emit progressUpdate(report.first, report.second);
        while (runUntilInterrupted && !isInterruptionRequested())
            msleep(5);
        *stoppedCooperatively = runUntilInterrupted;
    }
};

class TestUvcUpgradeProgress : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void startsTheJobWithTheWarningShown();
    void showsTheJobsReportsAndEndsOnOk();
    void aRunningJobIsStoppedAndWaitedFor();
    void withoutAJobTheUpgradeFails();
    void theCameraLibrarysJobFailsForAnUnknownCamera();
    void disconnectDuringTheUpgradeIsAnError();

private:
    ScriptedJob* lastJob = nullptr;
    QPointer<ScriptedJob> lastJobGuard;

    void useJob(const QList<QPair<int, QString>>& reports, bool runUntilInterrupted);
};

namespace {

// Runs the dialog until OK becomes available, then presses it.
vexa::pc::test::ModalRun runUntilOk(UvcUpgradeProgress* dialog)
{
    const ProgressView view(dialog);
    return runModal([dialog] { return dialog->exec(); },
                    [dialog, view] {
                        QTRY_VERIFY(view.okAvailable());
                        clickButton(dialog, "pbOk");
                    },
                    [dialog] { forceOk(dialog); });
}

const QString kWarning = QStringLiteral("Warning:\n1 Do not disconnect the device during upgrade, "
                                        "otherwise the device will crash!\n2 Please make sure "
                                        "that you close all applications that may use device "
                                        "during upgrade, such as OBS Studio, Zoom, Skype, and "
                                        "Google Meet, etc.\n");

}  // namespace

void TestUvcUpgradeProgress::useJob(const QList<QPair<int, QString>>& reports,
                                    bool runUntilInterrupted)
{
    UvcUpgradeProgress::setJobFactory([this, reports, runUntilInterrupted](const QString& sn) {
        auto* job = new ScriptedJob;
        job->reports = reports;
        job->runUntilInterrupted = runUntilInterrupted;
        job->sn = sn;
        lastJob = job;
        lastJobGuard = job;
        return job;
    });
}

void TestUvcUpgradeProgress::cleanup()
{
    UvcUpgradeProgress::setJobFactory({});
    lastJob = nullptr;
}

void TestUvcUpgradeProgress::startsTheJobWithTheWarningShown()
{
    useJob({}, true);
    UvcUpgradeProgress dialog(QStringLiteral("SN0042"), nullptr);
    const ProgressView view(&dialog);
    QVERIFY(lastJob);
    QCOMPARE(lastJob->sn, QStringLiteral("SN0042"));
    QVERIFY(lastJob->isRunning());
    QCOMPARE(lastJob->stackSize(), 134217728u);
    QCOMPARE(lastJob->priority(), QThread::HighPriority);
    QCOMPARE(view.text(), kWarning);
    QCOMPARE(view.bar(), 0);
    QCOMPARE(view.barMaximum(), 100);
    QCOMPARE(dialog.width(), 360);
    QVERIFY(!view.okAvailable());
}

void TestUvcUpgradeProgress::showsTheJobsReportsAndEndsOnOk()
{
    // Reports sent before the dialog runs wait in the queue and are shown once it runs.
    useJob({{vexa::pc::kErrCodeWarn,
             QStringLiteral("Warning: Please close any other programs that might use device!")},
            {0, QString()},
            {37, QString()},
            {vexa::pc::kErrCodeSuccess, QStringLiteral("Upgrade successfully!")}},
           false);
    UvcUpgradeProgress dialog(QStringLiteral("SN0042"), nullptr);
    const ProgressView view(&dialog);
    QVERIFY(lastJob->wait(5000));
    QCOMPARE(view.text(), kWarning);

    const auto run = runUntilOk(&dialog);
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, 0x4000);
    QCOMPARE(view.text(), QStringLiteral("Upgrade successfully!"));
    QCOMPARE(view.bar(), 100);
}

void TestUvcUpgradeProgress::aRunningJobIsStoppedAndWaitedFor()
{
    useJob({{12, QString()}}, true);
    auto* dialog = new UvcUpgradeProgress(QStringLiteral("SN0042"), nullptr);
    ScriptedJob* job = lastJob;
    QTRY_COMPARE(ProgressView(dialog).bar(), 12);
    QVERIFY(job->isRunning());
    // The job notes how it ended where the note outlives it.
    const auto stoppedCooperatively = job->stoppedCooperatively;
    delete dialog;
    QVERIFY(*stoppedCooperatively);
    QVERIFY(lastJobGuard.isNull());
}

void TestUvcUpgradeProgress::withoutAJobTheUpgradeFails()
{
    UvcUpgradeProgress::setJobFactory([](const QString&) { return nullptr; });
    QTest::ignoreMessage(QtCriticalMsg, "No upgrade job for device, sn = \"SN0042\"");
    UvcUpgradeProgress dialog(QStringLiteral("SN0042"), nullptr);
    const ProgressView view(&dialog);
    QCOMPARE(view.text(), QStringLiteral("Upgrade failed, please try again later."));
    const auto run = runModal([&] { return dialog.exec(); }, [&] { clickButton(&dialog, "pbOk"); },
                              [&] { forceOk(&dialog); });
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, 0x10000);
}

// The default job is the camera library's: for a camera that is not in the list it ends at
// once with a failure, and the dialog lets the user leave with No.
void TestUvcUpgradeProgress::theCameraLibrarysJobFailsForAnUnknownCamera()
{
    QTest::ignoreMessage(QtCriticalMsg, "No matched device: sn = \"NOT-ATTACHED\"");
    UvcUpgradeProgress dialog(QStringLiteral("NOT-ATTACHED"), nullptr);
    const ProgressView view(&dialog);
    const auto run = runUntilOk(&dialog);
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, 0x10000);
    QCOMPARE(view.text(), QStringLiteral("Upgrade failed, please try again later."));
    QVERIFY(view.textStyle().endsWith(QLatin1String("color:yellow;")));
}

void TestUvcUpgradeProgress::disconnectDuringTheUpgradeIsAnError()
{
    useJob({}, true);
    UvcUpgradeProgress dialog(QStringLiteral("SN0042"), nullptr);
    const ProgressView view(&dialog);
    QTest::ignoreMessage(QtCriticalMsg, "Error: ondevDisconnDuringUg");
    dialog.ondevDisconnDuringUg();
    QCOMPARE(view.text(), QStringLiteral("Upgrade failed, please try again later."));
    QVERIFY(view.textStyle().endsWith(QLatin1String("color:red;")));
    QVERIFY(dialog.isFailed());
}

QTEST_MAIN(TestUvcUpgradeProgress)
#include "tst_uvcupgradeprogress.moc"
