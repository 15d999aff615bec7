#include "tests/support/TestSupport.h"
#include "tests/uicomm/UiTestSupport.h"
#include "tests/upgrade/UpgradeRig.h"
#include "uicomm/DialogTimings.h"
#include "uicomm/UpgradeProgress.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using vexa::pc::DialogTimings;
using vexa::pc::GlobalParams;
using vexa::pc::test::clickButton;
using vexa::pc::test::forceOk;
using vexa::pc::test::ProgressView;
using vexa::pc::test::runModal;

class TestUpgradeProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startShowsTheWarningOrTheCamerasText_data();
    void startShowsTheWarningOrTheCamerasText();
    void stepsClimbByTenAndStopAt90_data();
    void stepsClimbByTenAndStopAt90();
    void outcomes_data();
    void outcomes();
    void everyCameraIsShown();
    void noFinalReportInTimeIsAFailure();
    void aFinalReportStopsTheTimeout();
    void reportsArrivingDuringTheSettleWaitAreHandled();
    void closedWhileWaitingForTheCameraEndsItsRun();
    void onlyTheUpgradedCameraCounts();
    void successNeedsTheCameraBackAtTheNewVersion_data();
    void successNeedsTheCameraBackAtTheNewVersion();
};

namespace {

const QString kWarning = QStringLiteral(
    "Warning: Do not disconnect the device during upgrade, otherwise the device will crash!");

// Presses OK once it is available and answers what the run returned.
int runUntilOk(
    UpgradeProgress& dialog, const std::function<void()>& during = [] {})
{
    const auto run = runModal([&] { return dialog.exec(); },
                              [&] {
                                  during();
                                  QTRY_VERIFY(ProgressView(&dialog).okAvailable());
                                  clickButton(&dialog, "pbOk");
                              },
                              [&] { forceOk(&dialog); });
    return run.guardFired ? 0 : run.result;
}

}  // namespace

void TestUpgradeProgress::initTestCase()
{
    vexa::pc::test::useTemporaryDataFolder();
}

void TestUpgradeProgress::init()
{
    GlobalParams::get().ug_info_type = 1;
    DialogTimings::set({50});
}

void TestUpgradeProgress::cleanup()
{
    DialogTimings::reset();
}

void TestUpgradeProgress::startShowsTheWarningOrTheCamerasText_data()
{
    QTest::addColumn<int>("infoType");
    QTest::addColumn<QString>("text");
    QTest::newRow("fixed warning") << 0 << kWarning;
    QTest::newRow("the camera's text") << 1 << "Start to upgrade. Please do not disconnect!";
}

void TestUpgradeProgress::startShowsTheWarningOrTheCamerasText()
{
    QFETCH(int, infoType);
    QFETCH(QString, text);
    GlobalParams::get().ug_info_type = infoType;
    UpgradeProgress dialog(nullptr);
    const ProgressView view(&dialog);
    QCOMPARE(view.text(), text);
    QCOMPARE(view.bar(), 0);
    QCOMPARE(dialog.width(), 360);
    QVERIFY(!view.okAvailable());

    // With the fixed warning, whatever the camera sends is replaced by it.
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, QString(),
                                   QStringLiteral("Writing flash"));
    QCOMPARE(view.text(), infoType == 0 ? kWarning : QStringLiteral("Writing flash"));
    dialog.onUpgradeProgressUpdate(GlobalParams::UgMessage, QString(), QStringLiteral("Bad image"));
    QCOMPARE(view.text(), infoType == 0 ? kWarning : QStringLiteral("Bad image"));
}

void TestUpgradeProgress::stepsClimbByTenAndStopAt90_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("shown");
    QTest::newRow("1") << 1 << 10;
    QTest::newRow("5") << 5 << 50;
    QTest::newRow("8") << 8 << 80;
    QTest::newRow("9") << 9 << 90;
    QTest::newRow("12") << 12 << 90;
}

void TestUpgradeProgress::stepsClimbByTenAndStopAt90()
{
    QFETCH(int, steps);
    QFETCH(int, shown);
    UpgradeProgress dialog(nullptr);
    const ProgressView view(&dialog);
    for (int i = 0; i < steps; ++i)
        dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, QString(), QStringLiteral("step"));
    QCOMPARE(view.bar(), shown);
    QCOMPARE(view.percent(), QString::number(shown) + QLatin1Char('%'));

    // A new start report starts the count again.
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStarted, QString(), QStringLiteral("again"));
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, QString(), QStringLiteral("step"));
    QCOMPARE(view.bar(), 10);
}

void TestUpgradeProgress::outcomes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("answer");
    QTest::newRow("message from the camera is an error")
        << int(GlobalParams::UgMessage) << "Flash error"
        << "color:red;" << 0x10000;
    QTest::newRow("finished") << int(GlobalParams::UgFinished) << "Upgrade successfully!"
                              << "color:green;" << 0x4000;
    QTest::newRow("failed") << int(GlobalParams::UgFailed)
                            << "Upgrade failed, please try again later."
                            << "color:yellow;" << 0x10000;
}

void TestUpgradeProgress::outcomes()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(int, answer);
    UpgradeProgress dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, QString(), QStringLiteral("step"));
    const int result = runUntilOk(dialog, [&] {
        dialog.onUpgradeProgressUpdate(GlobalParams::UgProgressEnum(type), QString(),
                                       QStringLiteral("Flash error"));
    });
    QCOMPARE(view.text(), text);
    QVERIFY(view.textStyle().endsWith(colour));
    QCOMPARE(result, answer);
}

void TestUpgradeProgress::everyCameraIsShown()
{
    UpgradeProgress dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, QStringLiteral("A1B2"),
                                   QStringLiteral("first camera"));
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, QStringLiteral("C3D4"),
                                   QStringLiteral("second camera"));
    QCOMPARE(view.bar(), 20);
    QCOMPARE(view.text(), QStringLiteral("second camera"));
}

void TestUpgradeProgress::noFinalReportInTimeIsAFailure()
{
    UpgradeProgress dialog(100, nullptr);
    const ProgressView view(&dialog);
    const int result = runUntilOk(dialog, [&] {
        dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, QString(), QStringLiteral("step"));
    });
    QCOMPARE(view.text(),
             QStringLiteral(
                 "No response from device for a long time, please restart device and try again!"));
    QCOMPARE(view.bar(), 10);
    QCOMPARE(result, 0x10000);
}

void TestUpgradeProgress::aFinalReportStopsTheTimeout()
{
    // The camera restarts after its final report; the time-out falls into that wait.
    DialogTimings::set({600});
    UpgradeProgress dialog(100, nullptr);
    const ProgressView view(&dialog);
    const int result = runUntilOk(dialog, [&] {
        dialog.onUpgradeProgressUpdate(GlobalParams::UgFinished, QString(), QStringLiteral("done"));
    });
    QCOMPARE(view.text(), QStringLiteral("Upgrade successfully!"));
    QCOMPARE(result, 0x4000);
}

void TestUpgradeProgress::reportsArrivingDuringTheSettleWaitAreHandled()
{
    DialogTimings::set({300});
    UpgradeProgress dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.onUpgradeProgressUpdate(GlobalParams::UgFinished, QString(), QStringLiteral("done"));
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, QString(),
                                   QStringLiteral("late step"));
    QCOMPARE(view.text(), QStringLiteral("late step"));
    QTRY_COMPARE(view.text(), QStringLiteral("Upgrade successfully!"));
    QCOMPARE(view.bar(), 100);
}

// The window manager closes the dialog while it waits for the restarted camera: its run ends
// at once, as cancelled, and no success shows. The final report arrives queued, as it does
// from the HTTP service's thread.
void TestUpgradeProgress::closedWhileWaitingForTheCameraEndsItsRun()
{
    constexpr int kLongWaitMs = 20000;
    DialogTimings::set({kLongWaitMs, kLongWaitMs});
    UpgradeProgress dialog(nullptr);
    const ProgressView view(&dialog);
    QElapsedTimer clock;
    const auto run = runModal(
        [&] {
            clock.start();
            return dialog.exec();
        },
        [&] {
            QMetaObject::invokeMethod(
                &dialog,
                [&] {
                    dialog.onUpgradeProgressUpdate(GlobalParams::UgFinished, QString(),
                                                   QStringLiteral("done"));
                },
                Qt::QueuedConnection);
            QMetaObject::invokeMethod(
                &dialog, [&] { dialog.close(); }, Qt::QueuedConnection);
        },
        [&] { forceOk(&dialog); }, 2 * kLongWaitMs);
    QVERIFY(clock.elapsed() < kLongWaitMs);
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, 0x10000);
    QVERIFY(view.text() != QStringLiteral("Upgrade successfully!"));
}

// Another camera of the pool reports too, and even finishes: nothing of it is shown, and the
// dialog still waits for the camera it upgrades, whose id a report may give in either case.
void TestUpgradeProgress::onlyTheUpgradedCameraCounts()
{
    vexa::pc::test::UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const QByteArray uuid = rig.listed()->devUuid();
    QCOMPARE(uuid.size(), 24);
    UpgradeProgress dialog(nullptr);
    dialog.setCamera(*rig.list, uuid, rig.camera->firmwareVersion());
    const ProgressView view(&dialog);
    const QString other = QStringLiteral("C3D4") + QString(44, QLatin1Char('0'));
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, other, QStringLiteral("other camera"));
    dialog.onUpgradeProgressUpdate(GlobalParams::UgMessage, other,
                                   QStringLiteral("other camera's error"));
    dialog.onUpgradeProgressUpdate(GlobalParams::UgFinished, other,
                                   QStringLiteral("other camera done"));
    QCOMPARE(view.bar(), 0);
    QCOMPARE(view.text(), QStringLiteral("Start to upgrade. Please do not disconnect!"));
    QVERIFY(!view.okAvailable());
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone, QString::fromLatin1(uuid.toHex()),
                                   QStringLiteral("ours"));
    dialog.onUpgradeProgressUpdate(GlobalParams::UgStepDone,
                                   QString::fromLatin1(uuid.toHex().toUpper()),
                                   QStringLiteral("ours again"));
    QCOMPARE(view.bar(), 20);
    QCOMPARE(view.text(), QStringLiteral("ours again"));
}

void TestUpgradeProgress::successNeedsTheCameraBackAtTheNewVersion_data()
{
    QTest::addColumn<bool>("comesBack");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::newRow("back at the new version") << true << "Upgrade successfully!" << 0x4000;
    QTest::newRow("still at the old version")
        << false << "Upgrade failed, please try again later." << 0x10000;
}

// The camera reports that it has finished; the dialog calls it a success only once the camera
// list holds it again at the new version (here it restarts during the wait).
void TestUpgradeProgress::successNeedsTheCameraBackAtTheNewVersion()
{
    QFETCH(bool, comesBack);
    QFETCH(QString, text);
    QFETCH(int, answer);
    DialogTimings::set({50, 2000});
    vexa::pc::test::UpgradeRig rig;
    QVERIFY(rig.waitAnnounced());
    const QByteArray uuid = rig.listed()->devUuid();
    const QString version = QStringLiteral("9.1.0.0");
    QVERIFY(rig.camera->firmwareVersion() != version);
    UpgradeProgress dialog(nullptr);
    dialog.setCamera(*rig.list, uuid, version);
    const ProgressView view(&dialog);
    QTimer::singleShot(300, &dialog, [&] {
        if (comesBack)
            QVERIFY(rig.camera->setFirmwareVersion(version));
        QVERIFY(rig.listed()->initDev());
    });
    const int result = runUntilOk(dialog, [&] {
        dialog.onUpgradeProgressUpdate(GlobalParams::UgFinished, QString::fromLatin1(uuid.toHex()),
                                       QStringLiteral("done"));
    });
    QCOMPARE(view.text(), text);
    QCOMPARE(result, answer);
}

QTEST_MAIN(TestUpgradeProgress)
#include "tst_upgradeprogress.moc"
