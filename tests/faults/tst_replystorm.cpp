// The main window in use while its camera answers with damaged, late, short or refused
// replies: the window keeps working without a crash, and once the camera answers properly
// again its controls reach it as before.
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "sim/camera/SimModel.h"
#include "sim/faults/SimFaults.h"

#include "uvc/device/UvcDevice.h"
#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include <QtTest>

#include <functional>

using namespace vexa::pc;
using test::MainWindowRig;

namespace {

using Storm = std::function<void(sim::SimFaults&)>;

Storm corrupted(sim::SimCorruption how)
{
    return [how](sim::SimFaults& f) {
        f.corruptReplies = sim::SimCountedFault::always();
        f.corruption = how;
    };
}

int rawZoomOf(const sim::SimCamera& camera, double ratio)
{
    const auto& m = camera.model();
    return m.zoomMin + qRound((m.zoomMax - m.zoomMin) * (ratio - 1.0));
}

// Requests the camera has taken so far, whatever became of their replies.
int requestsTaken(const sim::SimCamera& camera)
{
    return camera.frameStats().accepted;
}

}  // namespace

Q_DECLARE_METATYPE(Storm)

class TestReplyStorm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpMainWindowEnvironment(); }
    void cleanupTestCase() { MainWindowRig::instance().stop(); }
    void windowOutlastsTheStorm_data();
    void windowOutlastsTheStorm();
};

void TestReplyStorm::windowOutlastsTheStorm_data()
{
    QTest::addColumn<Storm>("storm");
    QTest::newRow("CRC-16 wrong") << corrupted(sim::SimCorruption::Crc16);
    QTest::newRow("CRC-8 wrong") << corrupted(sim::SimCorruption::Crc8);
    QTest::newRow("to another receiver") << corrupted(sim::SimCorruption::Receiver);
    QTest::newRow("flagged as a request") << corrupted(sim::SimCorruption::Request);
    QTest::newRow("length wrong") << corrupted(sim::SimCorruption::Length);
    QTest::newRow("sync wrong") << corrupted(sim::SimCorruption::Sync);
    QTest::newRow("late, after the sender gave up")
        << Storm([](sim::SimFaults& f) { f.replyDelayMs = 2500; });
    QTest::newRow("short") << Storm([](sim::SimFaults& f) {
        f.shortReplies = sim::SimCountedFault::always();
        f.shortBytes = 3;
    });
    QTest::newRow("refused") << Storm([](sim::SimFaults& f) {
        f.forceResult = sim::SimCountedFault::always();
        f.resultValue = 2;
    });
    QTest::newRow("dropped") << Storm(
        [](sim::SimFaults& f) { f.dropReplies = sim::SimCountedFault::always(); });
}

void TestReplyStorm::windowOutlastsTheStorm()
{
    QFETCH(Storm, storm);
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const std::shared_ptr<sim::SimCamera> camera = rig.attach();
    camera->setTimeScale(50.0);
    QVERIFY(rig.waitForBound(1));
    MainUserUi& w = rig.window();

    camera->updateFaults(storm);
    // The window is used while every reply goes wrong (tracking, zoom, the gimbal, a status
    // record), round after round until the camera has taken 20 requests meanwhile.
    const int taken = requestsTaken(*camera);
    for (int round = 0; round < 20 && requestsTaken(*camera) < taken + 20; ++round) {
        const int before = requestsTaken(*camera);
        w.ui->pbAiTracking->click();
        w.ui->slZoom->setValue(30 + round);
        w.on_slZoom_sliderReleased();
        w.ui->pbGimbalReset->click();
        w.onGimbalCtrlRef(0.5, 0.5, true);
        w.onGimbalCtrlRef(0.0, 0.0, false);
        rig.feedStatus(MainWindowRig::status(1, 0, round % 2 == 0));
        QVERIFY(QTest::qWaitFor([&] { return requestsTaken(*camera) > before; }, 10000));
    }
    QVERIFY(requestsTaken(*camera) >= taken + 20);
    QVERIFY(rig.waitForBound(1));

    camera->clearFaults();
    camera->setField(sim::SimField::AiTargetLock, 0);
    w.ui->pbAiTracking->setText(QStringLiteral("Tap Lock"));
    w.ui->pbAiTracking->click();
    QTRY_COMPARE_WITH_TIMEOUT(camera->field(sim::SimField::AiTargetLock), 1, 10000);
    w.ui->slZoom->setValue(70);
    w.on_slZoom_sliderReleased();
    QTRY_COMPARE_WITH_TIMEOUT(camera->field(sim::SimField::Zoom), rawZoomOf(*camera, 1.7), 10000);
}

QTEST_MAIN(TestReplyStorm)
#include "tst_replystorm.moc"
