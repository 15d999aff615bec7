// The initial-position dialog against simulated cameras of every model: where it opens, what
// Done stores and what it refuses, the pad, Zero and Initial, the zoom slider, the hand-over of
// the zoom around its modal run, its usage reports, and a run hidden or deleted from outside.
#include "cloud/CloudJobs.h"
#include "comm/MonotonicClock.h"
#include "sim/camera/SimField.h"
#include "sim/faults/SimFaults.h"
#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/cloud/FakeCloud.h"
#include "tests/vistrel/ListedCameras.h"
#include "tests/vistrel/dialogs/DialogRun.h"
#include "uicomm/MsgInfoUi.h"
#include "vistrel/dialogs/GimbalCtrlPanel.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using vexa::pc::MonotonicClock;
using vexa::pc::sim::SimAttitude;
using vexa::pc::sim::SimCamera;
using vexa::pc::sim::SimField;
using vexa::pc::test::child;
using vexa::pc::test::ListedCameras;
using vexa::pc::test::runDialog;

namespace {

constexpr int kZoomAbsolute = 0x0B;  // camera terminal

// The text of the next message box that opens, answered with its Yes button.
QString answerNextBox()
{
    QString text;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<MsgInfoUi*>(widget);
            if (box && box->isVisible()) {
                text = box->findChild<QLabel*>("lbContent")->text();
                box->findChild<QPushButton*>("pbYes")->click();
                return text;
            }
        }
        QTest::qWait(10);
    }
    return text;
}

// Its alpha channel: the shape of a picture, whatever its colour.
QImage shapeOf(const QIcon& icon)
{
    return icon.pixmap(18, 18).toImage().convertToFormat(QImage::Format_Alpha8);
}

}  // namespace

class TestGimbalCtrlPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensAtTheStoredZoom_data();
    void opensAtTheStoredZoom();
    void openingAtTheSlidersPositionStillSends();
    void doneStoresAttitudeAndZoom_data();
    void doneStoresAttitudeAndZoom();
    void doneRefusesPositionsOutOfRange_data();
    void doneRefusesPositionsOutOfRange();
    void padSteersWithTrackingOff();
    void zeroCentresTheGimbal();
    void initialGoesToTheStoredPosition();
    void initialWithoutCameraOnlyResetsTheSlider();
    void sliderSendsAtMostEvery100Ms();
    void zoomIsHandedOverAroundTheRun();
    void withoutCameraNoRun();
    void silentCameraGetsNoRun();
    void cameraLeavingEndsTheRun();
    void doneStoresNothingWhenTheCameraFallsSilent();
    void cancelReportsAndClosingDoesNot();
    void aHiddenRunGoesOnAndComesBack();
    void deletingTheDialogDuringAHiddenRun();
    void iconButtonsFollowTheTitle();

private:
    void setScreenMode(SimCamera& camera, int mode);
    void storeBootZoom(SimCamera& camera, float zoom);
    void placeGimbal(SimCamera& camera, int pitch, int pan);
    QJsonObject reportOf(const QString& action);

    std::unique_ptr<vexa::pc::test::FakeCloud> m_cloud;
    std::unique_ptr<ListedCameras> m_cameras;
};

void TestGimbalCtrlPanel::initTestCase()
{
    vexa::pc::test::setUpCloudTestEnvironment();
    m_cloud = std::make_unique<vexa::pc::test::FakeCloud>();
    QVERIFY(m_cloud->isUp());
    m_cameras = std::make_unique<ListedCameras>();
    QVERIFY(m_cameras->monitoring());
}

void TestGimbalCtrlPanel::cleanupTestCase()
{
    m_cameras.reset();
    vexa::pc::CloudJobs::waitForDone(-1);
}

void TestGimbalCtrlPanel::init()
{
    QVERIFY(m_cloud->configure({}));
    m_cloud->becomeTheCloud();
}

void TestGimbalCtrlPanel::cleanup()
{
    MonotonicClock::setForTests({});
    m_cameras->detachAll();
    vexa::pc::CloudJobs::waitForDone(-1);
}

// Makes the camera's cached status report the screen mode, in the model's own layout.
void TestGimbalCtrlPanel::setScreenMode(SimCamera& camera, int mode)
{
    camera.setField(SimField::ScreenMode, mode);
    const auto device = ListedCameras::device(camera);
    const QByteArray expected = camera.statusRecord();
    device->setStatusPollCount(0);
    QTRY_VERIFY(QByteArray(reinterpret_cast<const char*>(device->lastCameraStatus().bytes), 60)
                == expected.left(60));
    device->setStatusPollCount(ListedCameras::kPostponedPoll);
}

void TestGimbalCtrlPanel::storeBootZoom(SimCamera& camera, float zoom)
{
    ListedCameras::device(camera)->aiSetGimbalBootPos(0, 0, 0, zoom);
    QTRY_COMPARE(camera.bootPosition().zoom, zoom);
}

// Turns the gimbal to a pitch and pan in hundredths of a degree.
void TestGimbalCtrlPanel::placeGimbal(SimCamera& camera, int pitch, int pan)
{
    camera.setTimeScale(1000);
    ListedCameras::device(camera)->gimbalSetSpeedPosition(0, int16_t(pitch), int16_t(pan), 90, 90,
                                                          90);
    QTRY_VERIFY(camera.gimbalAttitude() == (SimAttitude{0, pitch, pan}) && !camera.gimbalMoving());
}

QJsonObject TestGimbalCtrlPanel::reportOf(const QString& action)
{
    return m_cloud->lastActionReport(action);
}

void TestGimbalCtrlPanel::opensAtTheStoredZoom_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("screenMode");
    QTest::addColumn<float>("stored");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("cameraZoom");  // raw zoom units the camera was sent to
    // The 4K models span 1x-4x in landscape, 1x-3x in portrait over their raw zoom 100-400.
    QTest::newRow("vuro4k landscape 2.5") << "vuro4k" << 0 << 2.5f << "2.5x" << 50 << 250;
    QTest::newRow("vuro4k portrait 3") << "vuro4k" << 1 << 3.0f << "3x" << 100 << 400;
    QTest::newRow("vuro 2.5 unusable") << "vuro" << 0 << 2.5f << "1.0x" << 0 << 100;
    QTest::newRow("vuro exactly 1") << "vuro" << 0 << 1.0f << "1x" << 0 << 100;
    QTest::newRow("vuro 1.5") << "vuro" << 0 << 1.5f << "1.5x" << 50 << 150;
    QTest::newRow("sela 1.2") << "sela" << 0 << 1.2f << "1.2x" << 20 << 120;
    QTest::newRow("sela4k landscape 2.5") << "sela4k" << 0 << 2.5f << "2.5x" << 50 << 250;
    QTest::newRow("sela4k portrait 2") << "sela4k" << 1 << 2.0f << "2x" << 50 << 250;
}

void TestGimbalCtrlPanel::opensAtTheStoredZoom()
{
    QFETCH(QString, model);
    QFETCH(int, screenMode);
    QFETCH(float, stored);
    QFETCH(QString, label);
    QFETCH(int, position);
    QFETCH(int, cameraZoom);
    const auto camera = m_cameras->attach(model);
    QVERIFY(camera);
    setScreenMode(*camera, screenMode);
    storeBootZoom(*camera, stored);
    camera->setField(SimField::Zoom, 180);

    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    QString shown;
    int at = -1;
    runDialog(
        dialog,
        [&] {
            shown = child<QLabel>(&dialog, "lbZoomValue")->text();
            at = child<QSlider>(&dialog, "slZoom")->value();
        },
        "pbInitPosCancel");
    QCOMPARE(shown, label);
    QCOMPARE(at, position);
    QCOMPARE(camera->field(SimField::Zoom), cameraZoom);
}

void TestGimbalCtrlPanel::openingAtTheSlidersPositionStillSends()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    storeBootZoom(*camera, 1.0f);
    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    m_cameras->clearTrace();
    int writes = -1;
    runDialog(
        dialog,
        [&] { writes = m_cameras->writes(ListedCameras::kCameraTerminal, kZoomAbsolute).size(); },
        "pbInitPosCancel");
    QCOMPARE(writes, 1);
}

void TestGimbalCtrlPanel::doneStoresAttitudeAndZoom_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("screenMode");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("pan");
    QTest::addColumn<int>("cameraZoom");  // raw
    QTest::addColumn<float>("storedZoom");
    // The limits themselves are accepted. Raw 250 is the ratio 1.5 on the 4K models, 150 on
    // the others.
    QTest::newRow("vuro4k portrait") << "vuro4k" << 1 << 6000 << -12800 << 250 << 2.0f;
    QTest::newRow("vuro4k landscape") << "vuro4k" << 0 << -6000 << 12800 << 250 << 2.5f;
    QTest::newRow("vuro") << "vuro" << 0 << 1000 << -2000 << 150 << 1.5f;
    QTest::newRow("sela") << "sela" << 0 << 0 << 0 << 200 << 2.0f;
    QTest::newRow("sela4k portrait") << "sela4k" << 1 << 1500 << 4500 << 250 << 2.0f;
}

void TestGimbalCtrlPanel::doneStoresAttitudeAndZoom()
{
    QFETCH(QString, model);
    QFETCH(int, screenMode);
    QFETCH(int, pitch);
    QFETCH(int, pan);
    QFETCH(int, cameraZoom);
    QFETCH(float, storedZoom);
    const auto camera = m_cameras->attach(model);
    QVERIFY(camera);
    setScreenMode(*camera, screenMode);
    placeGimbal(*camera, pitch, pan);

    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    runDialog(
        dialog, [&] { camera->setField(SimField::Zoom, cameraZoom); }, "pbInitPosDone");
    QVERIFY(!dialog.isVisible());
    QTRY_COMPARE(camera->bootPosition().zoom, storedZoom);
    QCOMPARE(camera->bootPosition().y, pitch / 100.0f);
    QCOMPARE(camera->bootPosition().z, pan / 100.0f);

    QJsonObject report;
    QTRY_VERIFY_WITH_TIMEOUT((report = reportOf("set_init_boot_position"), !report.isEmpty()),
                             vexa::pc::test::FakeCloud::kArrivalMs);
    QCOMPARE(report.value("data").toString(), QStringLiteral("SET"));
    QCOMPARE(report.value("comment").toString(), QStringLiteral("pan=%1,pitch=%2,zoom=%3")
                                                     .arg(pan / 100.0)
                                                     .arg(pitch / 100.0)
                                                     .arg(double(storedZoom)));
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->requestsTo("/dev/function/count/").size(), 1,
                              vexa::pc::test::FakeCloud::kArrivalMs);
    const QJsonObject count =
        QJsonDocument::fromJson(
            m_cloud->requestsTo("/dev/function/count/").first().value("body").toString().toUtf8())
            .object();
    QCOMPARE(count.value("actype").toString(), QStringLiteral("Initial Position"));
}

void TestGimbalCtrlPanel::doneRefusesPositionsOutOfRange_data()
{
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("pan");
    QTest::addColumn<QString>("start");
    QTest::newRow("pitch 60.01") << 6001 << 0 << "The current pitch axis is at 60°";
    QTest::newRow("pitch -61") << -6100 << 0 << "The current pitch axis is at -61°";
    QTest::newRow("pan -128.01 shows -130") << 0 << -12801 << "The current pan axis is at -130°";
    QTest::newRow("pan 150") << 0 << 15000 << "The current pan axis is at 152°";
    QTest::newRow("both: only the pitch") << 7000 << -13000 << "The current pitch axis is at 70°";
}

void TestGimbalCtrlPanel::doneRefusesPositionsOutOfRange()
{
    QFETCH(int, pitch);
    QFETCH(int, pan);
    QFETCH(QString, start);
    const auto camera = m_cameras->attach("vuro4k");
    QVERIFY(camera);
    placeGimbal(*camera, pitch, pan);
    const float storedBefore = camera->bootPosition().zoom;

    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    QString message;
    bool stillOpen = false;
    runDialog(
        dialog,
        [&] {
            QTimer::singleShot(0, &dialog, [&] { message = answerNextBox(); });
            child<QPushButton>(&dialog, "pbInitPosDone")->click();
            stillOpen = dialog.isVisible();
        },
        "pbInitPosCancel");
    QVERIFY(message.startsWith(start));
    QVERIFY(message.contains("within ±130° of the pan axis and ±60° of the pitch axis."));
    QVERIFY(stillOpen);
    QCOMPARE(camera->bootPosition().zoom, storedBefore);
    QCOMPARE(camera->bootPosition().y, 0.0f);
}

void TestGimbalCtrlPanel::padSteersWithTrackingOff()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    camera->setField(SimField::AiEnabled, 1);
    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();

    // Right and down: the pan grows, the pitch too.
    dialog.onGimbalCtrlRef(0.5, 0.5, true);
    QTRY_COMPARE(camera->field(SimField::AiEnabled), 0);
    QTRY_VERIFY(camera->gimbalMoving());
    dialog.onGimbalCtrlRef(0.5, 0.5, false);
    QTRY_VERIFY(camera->gimbalAttitude().z > 0);
    dialog.onGimbalCtrlRef(0, 0, false);
    QTRY_COMPARE(camera->field(SimField::AiEnabled), 1);
    QTRY_VERIFY(!camera->gimbalMoving());

    // A tap: tracking off, a stop, tracking on.
    dialog.onGimbalCtrlRef(0, 0, true);
    QTRY_COMPARE(camera->field(SimField::AiEnabled), 1);
    QVERIFY(!camera->gimbalMoving());
}

void TestGimbalCtrlPanel::zeroCentresTheGimbal()
{
    const auto camera = m_cameras->attach("sela4k");
    QVERIFY(camera);
    placeGimbal(*camera, 2000, 3000);
    camera->setField(SimField::AiTargetLock, 1);
    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    child<QPushButton>(&dialog, "pbGimbalResetZero")->click();
    QCOMPARE(camera->field(SimField::AiTargetLock), 0);
    QTRY_VERIFY(camera->gimbalAttitude() == SimAttitude{} && !camera->gimbalMoving());
    QJsonObject report;
    QTRY_VERIFY_WITH_TIMEOUT((report = reportOf("reset_gimbal_zero"), !report.isEmpty()),
                             vexa::pc::test::FakeCloud::kArrivalMs);
}

void TestGimbalCtrlPanel::initialGoesToTheStoredPosition()
{
    const auto camera = m_cameras->attach("vuro4k");
    QVERIFY(camera);
    camera->setTimeScale(1000);
    ListedCameras::device(*camera)->aiSetGimbalBootPos(0, 10, 20, 2.5f);
    QTRY_COMPARE(camera->bootPosition().zoom, 2.5f);
    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    QString label;
    int position = -1;
    int zoomWrites = -1;
    runDialog(
        dialog,
        [&] {
            auto* slider = child<QSlider>(&dialog, "slZoom");
            slider->setValue(90);
            m_cameras->clearTrace();
            child<QPushButton>(&dialog, "pbInitialReset")->click();
            label = child<QLabel>(&dialog, "lbZoomValue")->text();
            position = slider->value();
            zoomWrites = m_cameras->writes(ListedCameras::kCameraTerminal, kZoomAbsolute).size();
        },
        "pbInitPosCancel");
    QCOMPARE(label, QStringLiteral("2.5x"));
    QCOMPARE(position, 50);
    QCOMPARE(zoomWrites, 0);
    QTRY_VERIFY(camera->gimbalAttitude() == (SimAttitude{0, 1000, 2000}));
    QTRY_VERIFY_WITH_TIMEOUT(!reportOf("reset_gimbal_init").isEmpty(),
                             vexa::pc::test::FakeCloud::kArrivalMs);
}

void TestGimbalCtrlPanel::initialWithoutCameraOnlyResetsTheSlider()
{
    GimbalCtrlPanel dialog;
    dialog.curDevSn = QStringLiteral("gone");
    child<QSlider>(&dialog, "slZoom")->setValue(70);
    child<QPushButton>(&dialog, "pbInitialReset")->click();
    // Never read: the start-up zoom counts as 1.
    QCOMPARE(child<QSlider>(&dialog, "slZoom")->value(), 0);
    QCOMPARE(child<QLabel>(&dialog, "lbZoomValue")->text(), QStringLiteral("1x"));
}

void TestGimbalCtrlPanel::sliderSendsAtMostEvery100Ms()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    qint64 now = 1000000;
    MonotonicClock::setForTests([&now] { return now; });
    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    auto* slider = child<QSlider>(&dialog, "slZoom");
    auto* label = child<QLabel>(&dialog, "lbZoomValue");
    m_cameras->clearTrace();
    slider->setValue(10);
    now += 99;
    slider->setValue(20);
    QCOMPARE(label->text(), QStringLiteral("1.2x"));
    QCOMPARE(m_cameras->writes(ListedCameras::kCameraTerminal, kZoomAbsolute).size(), 1);
    QCOMPARE(camera->field(SimField::Zoom), 110);
    now += 1;
    slider->setValue(30);
    QCOMPARE(camera->field(SimField::Zoom), 130);
    // Pressing and releasing send whatever the time.
    emit slider->sliderReleased();
    QCOMPARE(m_cameras->writes(ListedCameras::kCameraTerminal, kZoomAbsolute).size(), 3);
}

void TestGimbalCtrlPanel::zoomIsHandedOverAroundTheRun()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    QSignalSpy handOver(&dialog, &GimbalCtrlPanel::zoomFactor);
    int duringRun = -1;
    runDialog(
        dialog, [&] { duringRun = handOver.count(); }, "pbInitPosCancel");
    QCOMPARE(duringRun, 1);
    QCOMPARE(handOver.count(), 2);
    QCOMPARE(handOver.at(0).at(0).toBool(), true);
    QCOMPARE(handOver.at(1).at(0).toBool(), false);
}

void TestGimbalCtrlPanel::withoutCameraNoRun()
{
    GimbalCtrlPanel dialog;
    dialog.curDevSn = QStringLiteral("gone");
    QSignalSpy handOver(&dialog, &GimbalCtrlPanel::zoomFactor);
    dialog.show();
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(handOver.count(), 2);
}

// A camera that does not answer the stored position: the dialog does not run on a zoom the
// camera never told, and the user learns why.
void TestGimbalCtrlPanel::silentCameraGetsNoRun()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    camera->updateFaults([](vexa::pc::sim::SimFaults& f) {
        f.dropReplies = vexa::pc::sim::SimCountedFault::always();
    });
    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    QSignalSpy handOver(&dialog, &GimbalCtrlPanel::zoomFactor);
    QString told;
    bool ranMeanwhile = false;
    QTimer::singleShot(0, &dialog, [&] {
        told = answerNextBox();
        ranMeanwhile = dialog.isVisible();
        if (ranMeanwhile)
            child<QPushButton>(&dialog, "pbInitPosCancel")->click();
    });
    dialog.show();
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(told, QStringLiteral(
                       "The device did not answer. Please check its connection and try again."));
    QVERIFY(!ranMeanwhile);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(handOver.count(), 2);
}

// The dialog's camera is unplugged and the panel hands it the camera that is current now: the
// run ends, and neither the pad nor Done ever reach the other camera.
void TestGimbalCtrlPanel::cameraLeavingEndsTheRun()
{
    const auto first = m_cameras->attach("vuro");
    const auto other = m_cameras->attach("vuro4k");
    QVERIFY(first && other);
    storeBootZoom(*other, 2.0f);
    GimbalCtrlPanel dialog;
    dialog.curDevSn = first->serial();
    bool endedByItself = false;
    runDialog(dialog, [&] {
        QVERIFY(m_cameras->detach(*first));
        dialog.curDevSn = other->serial();
        endedByItself = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000);
        if (endedByItself)
            return;
        dialog.onGimbalCtrlRef(0.5, 0.5, true);
        dialog.onGimbalCtrlRef(0, 0, false);
        child<QPushButton>(&dialog, "pbInitPosDone")->click();
        if (dialog.isVisible())
            child<QPushButton>(&dialog, "pbInitPosCancel")->click();
    });
    QVERIFY(endedByItself);
    QTest::qWait(100);
    QCOMPARE(other->bootPosition().zoom, 2.0f);
    QVERIFY(!other->gimbalMoving());
    QVERIFY(other->gimbalAttitude() == (SimAttitude{0, 0, 0}));
}

void TestGimbalCtrlPanel::doneStoresNothingWhenTheCameraFallsSilent()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    storeBootZoom(*camera, 1.5f);
    placeGimbal(*camera, 1000, 2000);
    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    QString told;
    bool stillOpen = false;
    runDialog(
        dialog,
        [&] {
            camera->updateFaults([](vexa::pc::sim::SimFaults& f) {
                f.dropReplies = vexa::pc::sim::SimCountedFault::always();
            });
            QTimer::singleShot(0, &dialog, [&] { told = answerNextBox(); });
            child<QPushButton>(&dialog, "pbInitPosDone")->click();
            stillOpen = dialog.isVisible();
        },
        "pbInitPosCancel");
    QCOMPARE(told, QStringLiteral(
                       "The device did not answer. Please check its connection and try again."));
    QVERIFY(stillOpen);
    QCOMPARE(camera->bootPosition().zoom, 1.5f);
    QCOMPARE(camera->bootPosition().y, 0.0f);
}

void TestGimbalCtrlPanel::cancelReportsAndClosingDoesNot()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    GimbalCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    dialog.show();
    QCOMPARE(dialog.exec(), 0);
    QTest::qWait(300);
    QVERIFY(reportOf("set_init_boot_position").isEmpty());

    runDialog(
        dialog, [] {}, "pbInitPosCancel");
    QVERIFY(!dialog.isVisible());
    QJsonObject report;
    QTRY_VERIFY_WITH_TIMEOUT((report = reportOf("set_init_boot_position"), !report.isEmpty()),
                             vexa::pc::test::FakeCloud::kArrivalMs);
    QCOMPARE(report.value("data").toString(), QStringLiteral("RESET"));
}

void TestGimbalCtrlPanel::aHiddenRunGoesOnAndComesBack()
{
    GimbalCtrlPanel dialog;
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    dialog.curDevSn = camera->serial();
    const vexa::pc::test::HiddenRun run = vexa::pc::test::runHiddenAndBack(dialog,
                                                                           "pbInitPosCancel");
    QVERIFY(run.shownAgain);
    QCOMPARE(run.handOvers, 2);
}

void TestGimbalCtrlPanel::deletingTheDialogDuringAHiddenRun()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    auto* dialog = new GimbalCtrlPanel;
    dialog->curDevSn = camera->serial();
    // The run had begun; a deleted dialog hands nothing back.
    QCOMPARE(vexa::pc::test::handOversWhenDeletedDuringAHiddenRun(dialog), 1);
}

void TestGimbalCtrlPanel::iconButtonsFollowTheTitle()
{
    GimbalCtrlPanel dialog;
    auto* title = child<QLabel>(&dialog, "lbInitialPosition");
    const int textWidth = title->fontMetrics().horizontalAdvance(title->text());
    const int afterText = 150 + 100 + textWidth / 2;
    QCOMPARE(child<QPushButton>(&dialog, "pbInitialReset")->pos(), QPoint(afterText + 4, 21));
    QCOMPARE(child<QPushButton>(&dialog, "pbInitialResetHelp")->pos(), QPoint(afterText + 34, 22));
    // The help button shows the question sign.
    QCOMPARE(shapeOf(child<QPushButton>(&dialog, "pbInitialResetHelp")->icon()),
             shapeOf(QIcon(QStringLiteral(":/source/vistrel/icon/icon_question.png"))));
}

QTEST_MAIN(TestGimbalCtrlPanel)
#include "tst_gimbalctrlpanel.moc"
