// The device strip and the current camera's status, with cameras on the simulated bus.
#include "tests/package/LogCapture.h"
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "cloud/CloudJobs.h"
#include "sim/camera/SimModel.h"
#include "sim/faults/SimFaults.h"

#include "comm/DevRegistry.h"
#include "comm/GlobalParams.h"
#include "comm/MonotonicClock.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/DevSleep.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/MainWindowTimings.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"

#include "vistrel/settings/SystemSettingUi.h"

#include "ui_MainUserUi.h"

#include <QInputDialog>
#include <QMenu>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace vexa::pc;
using sim::SimField;
using test::MainWindowRig;
using test::uniqueSerial;

class TestMainDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpMainWindowEnvironment(); }
    // The window goes while the application object still exists.
    void cleanupTestCase() { MainWindowRig::instance().stop(); }

    void noCameraShowsThePlaceholder();
    void firstCameraBecomesCurrent();
    void namesFillTheLowestFreeNumber();
    void registeredNames_data();
    void registeredNames();
    void fifthButtonIsHidden();
    void removals();
    void repeatedArrivalAddsASecondButton();
    void statusQuietTime_data();
    void statusQuietTime();
    void runStates_data();
    void runStates();
    void zoomFollowsTheThirdUpdate();
    void zoomTextByModel_data();
    void zoomTextByModel();
    void sleepButtonAndResume();
    void overlaySwitchesCamera();
    void statusOfThePreviousCameraIsDropped();
    void runStateAnswerOfThePreviousCameraIsDropped();
    void quietTimeStartsWhenTheSelectionsReadsEnd();
    void usageTicks();
    void statusInTheModelsLayout_data();
    void statusInTheModelsLayout();
    void selectionInTheModelsLayout_data();
    void selectionInTheModelsLayout();
    void selaLeavesWhatItDoesNotReport();
    void selaPanelFollowsItsOwnBytes();
    void evictedCameraLeavesItsButton();
    void lastCameraTakesItsValuesAlong();
    void languageSwitchKeepsTheZoomText();
    void renameWhileUnplugged();
    void panelGoesAndComesWithTheWindow();
    void shutDownInOrder();
};

void TestMainDevices::noCameraShowsThePlaceholder()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(0));
    QCOMPARE(rig.buttonNames(), QStringList{"None"});
    QVERIFY(w.camera.sn.isEmpty());
    QVERIFY(!w.ui->slZoom->isEnabled());
    QVERIFY(!w.camera.awake);
    QVERIFY(!w.devSleep->isVisible());
}

void TestMainDevices::firstCameraBecomesCurrent()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("FIRST");
    const auto camera = rig.attach(QStringLiteral("vuro"), sn);
    MainUserUi& w = rig.window();
    w.show();
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(w.camera.sn, sn);
    QCOMPARE(rig.buttonNames(), QStringList{"1"});
    QVERIFY(w.devBtnList.first()->selected);
    QVERIFY(w.ui->slZoom->isEnabled());
    // The simulated camera is awake: no overlay, and the registry knows it under its name.
    QVERIFY(w.camera.awake);
    QVERIFY(!w.devSleep->isVisible());
    QCOMPARE(GlobalParams::get().getDevInfo(sn).dev_name, QStringLiteral("1"));
    QVERIFY(rig.device(sn)->statusUpdateEnabled());
}

void TestMainDevices::namesFillTheLowestFreeNumber()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString a = uniqueSerial("NA");
    const QString b = uniqueSerial("NB");
    const QString c = uniqueSerial("NC");
    rig.attach(QStringLiteral("vuro"), a);
    const auto second = rig.attach(QStringLiteral("vuro"), b);
    rig.attach(QStringLiteral("vuro"), c);
    QVERIFY(rig.waitForBound(3));
    const QString nameOfB = rig.buttonOf(b)->text();
    rig.detach(second);
    QVERIFY(rig.waitForBound(2));
    const QString d = uniqueSerial("ND");
    rig.attach(QStringLiteral("vuro"), d);
    QVERIFY(rig.waitForBound(3));
    QCOMPARE(rig.buttonOf(d)->text(), nameOfB);
    QStringList names = rig.buttonNames();
    names.sort();
    QCOMPARE(names, (QStringList{"1", "2", "3"}));
}

void TestMainDevices::registeredNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a number is renamed") << "7"
                                         << "1";
    QTest::newRow("an empty name is renamed") << ""
                                              << "1";
    QTest::newRow("a typed name stays") << "Desk"
                                        << "Desk";
}

void TestMainDevices::registeredNames()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    const QString sn = uniqueSerial("REG");
    GlobalParams::get().addOneDevInfo(stored, sn);
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    rig.attach(QStringLiteral("vuro"), sn);
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(rig.buttonNames(), QStringList{shown});
    QCOMPARE(GlobalParams::get().getDevInfo(sn).dev_name, shown);
}

void TestMainDevices::fifthButtonIsHidden()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    for (int i = 0; i < 5; ++i)
        rig.attach(QStringLiteral("vuro"), uniqueSerial("FIVE"));
    MainUserUi& w = rig.window();
    w.show();
    QVERIFY(rig.waitForBound(5));
    for (int i = 0; i < 4; ++i)
        QVERIFY2(w.devBtnList.at(i)->isVisible(), qPrintable(QString::number(i)));
    QVERIFY(!w.devBtnList.at(4)->isVisible());
    // Button i sits 80 px right of button i - 1.
    QCOMPARE(w.devBtnList.at(2)->geometry(), QRect(180, 70, 60, 60));
}

void TestMainDevices::removals()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString a = uniqueSerial("RA");
    const QString b = uniqueSerial("RB");
    const auto first = rig.attach(QStringLiteral("vuro"), a);
    const auto second = rig.attach(QStringLiteral("vuro"), b);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(2));
    const QString current = w.camera.sn;
    const QString other = current == a ? b : a;

    // The camera that is not current leaves: the current one stays.
    rig.detach(current == a ? second : first);
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(w.camera.sn, current);
    QCOMPARE(w.devBtnList.first()->geometry().x(), 20);

    // A new camera, then the current one leaves: the other becomes current.
    const QString c = uniqueSerial("RC");
    rig.attach(QStringLiteral("vuro"), c);
    QVERIFY(rig.waitForBound(2));
    QCOMPARE(w.camera.sn, current);
    rig.detach(current == a ? first : second);
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(w.camera.sn, c);
    QVERIFY(w.devBtnList.first()->selected);
    Q_UNUSED(other);
}

void TestMainDevices::repeatedArrivalAddsASecondButton()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("TWICE");
    rig.attach(QStringLiteral("vuro"), sn);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    w.onDevChanged(sn.toLatin1(), true);
    QCOMPARE(rig.buttonNames(), (QStringList{"1", "2"}));
}

// The quiet time after a command is measured on the monotonic clock: the window neither
// waits out a step of the wall clock nor lets one cut the quiet time short.
void TestMainDevices::statusQuietTime_data()
{
    QTest::addColumn<int>("sinceCommandMs");
    QTest::addColumn<bool>("applied");
    QTest::newRow("99 ms: ignored") << 99 << false;
    QTest::newRow("100 ms: applied") << 100 << true;
}

void TestMainDevices::statusQuietTime()
{
    QFETCH(int, sinceCommandMs);
    QFETCH(bool, applied);
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    rig.attach(QStringLiteral("vuro"), uniqueSerial("QUIET"));
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    QVERIFY(w.camera.awake);
    qint64 now = 5000000;
    MonotonicClock::setForTests([&now] { return now; });
    w.stampCtrlTime();
    now += sinceCommandMs;
    w.onDevStateUpdate(MainWindowRig::status(3));
    MonotonicClock::setForTests({});
    QCOMPARE(w.camera.awake, !applied);
    QCOMPARE(w.devSleep->isVisibleTo(&w), applied);
}

void TestMainDevices::runStates_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("awake");
    QTest::newRow("privacy while awake sleeps") << QList<int>{4} << false;
    QTest::newRow("asleep while awake sleeps") << QList<int>{3} << false;
    QTest::newRow("asleep then awake wakes") << QList<int>{3, 1} << true;
    QTest::newRow("unknown state changes nothing") << QList<int>{3, 7} << false;
}

void TestMainDevices::runStates()
{
    QFETCH(QList<int>, states);
    QFETCH(bool, awake);
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    rig.attach(QStringLiteral("vuro"), uniqueSerial("RUN"));
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    for (int state : states)
        rig.feedStatus(MainWindowRig::status(state));
    QCOMPARE(w.camera.awake, awake);
    QCOMPARE(w.devSleep->isVisibleTo(&w), !awake);
}

void TestMainDevices::zoomFollowsTheThirdUpdate()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("ZOOM");
    const auto camera = rig.attach(QStringLiteral("vuro"), sn);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    const int raw = camera->model().zoomMin
                    + (camera->model().zoomMax - camera->model().zoomMin) / 2;
    const int half = rig.device(sn)->normalizedZoom(raw);

    test::forgetReports();
    QTest::qWait(110);           // past the throttle of value changes
    w.ui->slZoom->setValue(20);  // a local zoom: the next two updates leave the slider alone
    rig.feedStatus(MainWindowRig::status(1, raw));
    rig.feedStatus(MainWindowRig::status(1, raw));
    QCOMPARE(w.ui->slZoom->value(), 20);
    QCOMPARE(w.ui->lbZoomValue->text(), QStringLiteral("1.2x"));
    rig.feedStatus(MainWindowRig::status(1, raw));
    QCOMPARE(w.ui->slZoom->value(), half);
    QCOMPARE(w.ui->lbZoomValue->text(), QString::number(1 + half / 100.0, 'g', 3) + "x");
    // Following the camera sends no command back: the camera keeps the local zoom of 1.2.
    const auto& m = camera->model();
    QCOMPARE(camera->field(sim::SimField::Zoom), m.zoomMin + qRound((m.zoomMax - m.zoomMin) * 0.2));
    // The one pending report names the mouse and the shown factor.
    QTRY_COMPARE_WITH_TIMEOUT(test::actionReports(QStringLiteral("zooming")).size(), 1,
                              test::FakeCloud::kArrivalMs);
    const QJsonObject report = test::actionReports(QStringLiteral("zooming")).first();
    QCOMPARE(report.value("trigger").toString(), QStringLiteral("MOUSE"));
    QCOMPARE(report.value("data").toString(), w.ui->lbZoomValue->text());
    QCOMPARE(w.zoomReportSource, 4);
}

void TestMainDevices::zoomTextByModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("screenMode");
    QTest::addColumn<QString>("text");
    QTest::newRow("vuro") << "vuro" << 0 << "1.5x";
    QTest::newRow("vuro4k landscape") << "vuro4k" << 0 << "2.5x";
    QTest::newRow("vuro4k portrait") << "vuro4k" << 1 << "2x";
}

void TestMainDevices::zoomTextByModel()
{
    QFETCH(QString, model);
    QFETCH(int, screenMode);
    QFETCH(QString, text);
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("MODEL");
    const auto camera = rig.attach(model, sn);
    camera->setField(sim::SimField::ScreenMode, screenMode);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(w.camera.is4KPortrait, screenMode != 0);
    QTest::qWait(110);  // past the throttle of value changes
    w.ui->slZoom->setValue(50);
    QCOMPARE(w.ui->lbZoomValue->text(), text);
    // Every model is sent the same ratio 1.5.
    const auto& m = camera->model();
    const int expected = m.zoomMin + qRound((m.zoomMax - m.zoomMin) * 0.5);
    QTRY_COMPARE(camera->field(sim::SimField::Zoom), expected);
}

void TestMainDevices::sleepButtonAndResume()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const auto camera = rig.attach(QStringLiteral("vuro"), uniqueSerial("SLEEP"));
    MainUserUi& w = rig.window();
    w.show();
    QVERIFY(rig.waitForBound(1));
    w.ui->pbDeviceStatus->click();
    QTRY_COMPARE(camera->field(sim::SimField::RunState), 3);
    QVERIFY(!w.camera.awake);
    QVERIFY(w.devSleep->isVisible());
    QVERIFY(w.devSleep->sleepTime[0] != 0);

    w.onDevResumed();
    QTRY_COMPARE(camera->field(sim::SimField::RunState), 1);
    QVERIFY(w.camera.awake);
    // Right after a Resume the Sleep button ignores clicks for a while.
    w.ui->pbDeviceStatus->click();
    QTest::qWait(50);
    QCOMPARE(camera->field(sim::SimField::RunState), 1);
    QTRY_VERIFY(!w.ui->pbDeviceStatus->signalsBlocked());
    w.ui->pbDeviceStatus->click();
    QTRY_COMPARE(camera->field(sim::SimField::RunState), 3);
}

void TestMainDevices::overlaySwitchesCamera()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString a = uniqueSerial("OA");
    const QString b = uniqueSerial("OB");
    rig.attach(QStringLiteral("vuro"), a);
    rig.attach(QStringLiteral("vuro"), b);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(2));
    const QString current = w.camera.sn;
    w.onDevChangedFromSleepUi(-1);
    w.onDevChangedFromSleepUi(2);
    QCOMPARE(w.camera.sn, current);
    w.onDevChangedFromSleepUi(1);
    QCOMPARE(w.camera.sn, w.devBtnList.at(1)->devInfo.dev_sn);
    QVERIFY(w.devBtnList.at(1)->selected);
    QVERIFY(!w.devBtnList.at(0)->selected);
}

// A status the first camera sent just before the user selected the second, still queued when
// the window's thread comes back to its events after the quiet time, is not taken for the
// second camera's.
void TestMainDevices::statusOfThePreviousCameraIsDropped()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString a = uniqueSerial("PREV");
    const QString b = uniqueSerial("NEXT");
    rig.attach(QStringLiteral("vuro"), a);
    QVERIFY(rig.waitForBound(1));
    rig.attach(QStringLiteral("vuro"), b);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(2));
    QCOMPARE(w.camera.sn, a);
    QVERIFY(w.camera.awake);
    const auto first = rig.device(a);
    std::thread([&first] { emit first->devStateUpdate(MainWindowRig::status(3)); }).join();
    w.onDevSelectedChanged(rig.buttonOf(b));
    QCOMPARE(w.camera.sn, b);
    // The thread is busy past the quiet time before it turns to its events (a slow camera's
    // reads, another window's work).
    QThread::msleep(150);
    QTest::qWait(50);
    QVERIFY(w.camera.awake);
    QVERIFY(!w.devSleep->isVisibleTo(&w));
}

// The run status asked of the first camera answers after the second became current.
void TestMainDevices::runStateAnswerOfThePreviousCameraIsDropped()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString a = uniqueSerial("ASKED");
    const QString b = uniqueSerial("AWAKE");
    const auto first = rig.attach(QStringLiteral("vuro"), a);
    QVERIFY(rig.waitForBound(1));
    rig.attach(QStringLiteral("vuro"), b);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(2));
    QCOMPARE(w.camera.sn, a);
    QVERIFY(first->setField(SimField::RunState, 3));
    first->updateFaults([](sim::SimFaults& f) { f.replyDelayMs = 200; });
    w.onCurrDevStateRefresh();
    w.onDevSelectedChanged(rig.buttonOf(b));
    QVERIFY(w.camera.awake);
    // The answer is in: the first camera's queue has nothing left waiting.
    QTRY_COMPARE(rig.device(a)->pendingFrames(), 0);
    QTest::qWait(50);
    QCOMPARE(w.camera.sn, b);
    QVERIFY(w.camera.awake);
    QVERIFY(!w.devSleep->isVisibleTo(&w));
}

// The selected camera answers slowly, so that the selection's reads outlast the quiet time; a
// status it sends as the selection ends still falls in the quiet time and changes nothing.
void TestMainDevices::quietTimeStartsWhenTheSelectionsReadsEnd()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString a = uniqueSerial("FIRST");
    const QString b = uniqueSerial("SLOW");
    rig.attach(QStringLiteral("vuro"), a);
    QVERIFY(rig.waitForBound(1));
    const auto slow = rig.attach(QStringLiteral("vuro"), b);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(2));
    QCOMPARE(w.camera.sn, a);
    slow->updateFaults([](sim::SimFaults& f) {
        sim::SimTransferFault late;
        late.kind = sim::SimTransferFault::Slow;
        late.delayMs = 60;
        late.count = sim::SimCountedFault::always();
        f.transferFaults.append(late);
    });
    // The clock runs through the selection and stands still from its end, so that the status
    // below arrives at the selection's end however long the machine takes to deliver it.
    QElapsedTimer real;
    real.start();
    std::atomic<qint64> stoppedAt{-1};
    MonotonicClock::setForTests([&real, &stoppedAt] {
        const qint64 stopped = stoppedAt.load();
        return 5000000 + (stopped >= 0 ? stopped : real.elapsed());
    });
    w.onDevSelectedChanged(rig.buttonOf(b));
    stoppedAt = real.elapsed();
    QVERIFY(stoppedAt > 150);
    QVERIFY(w.camera.awake);
    const auto second = rig.device(b);
    std::thread([&second] { emit second->devStateUpdate(MainWindowRig::status(3)); }).join();
    QTest::qWait(20);
    MonotonicClock::setForTests({});
    QVERIFY(w.camera.awake);
    QVERIFY(!w.devSleep->isVisibleTo(&w));
}

void TestMainDevices::usageTicks()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("USAGE");
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(0));
    test::forgetReports();
    QMetaObject::invokeMethod(&w.usageTimer, "timeout", Qt::DirectConnection);
    QCOMPARE(w.usageTickCount, 0);

    rig.attach(QStringLiteral("vuro"), sn);
    QVERIFY(rig.waitForBound(1));
    for (int tick = 1; tick <= 2; ++tick)
        QMetaObject::invokeMethod(&w.usageTimer, "timeout", Qt::DirectConnection);
    QCOMPARE(w.usageTickCount, 2);
    QTRY_COMPARE_WITH_TIMEOUT(
        test::setUpMainWindowEnvironment().requestsTo("/vistrel/devnum/stat/").size(), 2,
        test::FakeCloud::kArrivalMs);
    const QJsonObject body = QJsonDocument::fromJson(test::setUpMainWindowEnvironment()
                                                         .requestsTo("/vistrel/devnum/stat/")
                                                         .first()
                                                         .value("body")
                                                         .toString()
                                                         .toUtf8())
                                 .object();
    QCOMPARE(body.value("devnum").toInt(), 1);
}

void TestMainDevices::statusInTheModelsLayout_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("vuro") << "vuro";
    QTest::newRow("vuro4k") << "vuro4k";
    QTest::newRow("sela") << "sela";
    QTest::newRow("sela4k") << "sela4k";
}

// Every model's status, written by the camera's own firmware, sleeps, wakes and zooms the
// window alike.
void TestMainDevices::statusInTheModelsLayout()
{
    QFETCH(QString, model);
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("LAYOUT");
    const auto camera = rig.attach(model, sn);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    QVERIFY(w.camera.awake);

    rig.feedStatus(MainWindowRig::status(model, {{SimField::RunState, 3}}));
    QVERIFY(!w.camera.awake);
    QVERIFY(w.devSleep->isVisibleTo(&w));
    rig.feedStatus(MainWindowRig::status(model, {{SimField::RunState, 4}}));
    QVERIFY(!w.camera.awake);
    rig.feedStatus(MainWindowRig::status(model, {{SimField::RunState, 1}}));
    QVERIFY(w.camera.awake);
    QVERIFY(!w.devSleep->isVisibleTo(&w));

    // A local zoom, then the camera's own zoom on the third update.
    const auto& m = camera->model();
    const int raw = m.zoomMin + (m.zoomMax - m.zoomMin) * 3 / 4;
    const int position = rig.device(sn)->normalizedZoom(raw);
    QVERIFY(position > 20);
    QTest::qWait(110);
    w.ui->slZoom->setValue(20);
    const CameraStatus zoomed = MainWindowRig::status(model, {{SimField::Zoom, raw}});
    for (int i = 0; i < 3; ++i)
        rig.feedStatus(zoomed);
    QCOMPARE(w.ui->slZoom->value(), position);
}

void TestMainDevices::selectionInTheModelsLayout_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("vuro4k") << "vuro4k";
    QTest::newRow("sela4k") << "sela4k";
}

// Selection reads the run state and screen mode where the model keeps them.
void TestMainDevices::selectionInTheModelsLayout()
{
    QFETCH(QString, model);
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("SELECT");
    const auto camera = rig.attach(model, sn);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    QVERIFY(!w.camera.is4KPortrait);
    QVERIFY(camera->setField(SimField::ScreenMode, 1));
    QVERIFY(camera->setField(SimField::RunState, 3));
    w.onDevSelectedChanged(rig.buttonOf(sn));
    QVERIFY(w.camera.is4KPortrait);
    QVERIFY(!w.camera.awake);
    QVERIFY(w.devSleep->isVisibleTo(&w));
    // A portrait 4K camera shows half zoom as 2x.
    w.ui->slZoom->setValue(50);
    QCOMPARE(w.ui->lbZoomValue->text(), QStringLiteral("2x"));
}

// A Sela's record has no AI-lock byte: its first byte is the media mode, which must not turn
// the button to "Tap Unlock", and a lock the user set stays shown, also across a language
// switch.
void TestMainDevices::selaLeavesWhatItDoesNotReport()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const auto camera = rig.attach(QStringLiteral("sela"), uniqueSerial("SELA"));
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(w.ui->pbAiTracking->text(), QStringLiteral("Tap Lock"));
    rig.feedStatus(MainWindowRig::status(QStringLiteral("sela"), {{SimField::MediaMode, 2}}));
    QCOMPARE(w.ui->pbAiTracking->text(), QStringLiteral("Tap Lock"));

    w.ui->pbAiTracking->click();
    QTRY_COMPARE(camera->field(SimField::AiTargetLock), 1);
    rig.feedStatus(MainWindowRig::status(QStringLiteral("sela"), {{SimField::MediaMode, 0}}));
    QCOMPARE(w.ui->pbAiTracking->text(), QStringLiteral("Tap Unlock"));
    w.onChangeLanguage(0);
    QTRY_COMPARE(w.ui->pbAiTracking->text(), QStringLiteral("Tap Unlock"));
}

namespace {

QPushButton* panelButton(MainUserUi& w, const char* name)
{
    return w.settingsPanel->panel()->findChild<QPushButton*>(QLatin1String(name));
}

}  // namespace

// The panel gets the Sela's noise reduction from its own byte (byte 8, the Vuro's, is the low
// byte of a Sela's zoom), and no portrait flag, which a Sela does not report.
void TestMainDevices::selaPanelFollowsItsOwnBytes()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const auto camera = rig.attach(QStringLiteral("sela"), uniqueSerial("PANEL"));
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    QVERIFY(camera->model().zoomMin & 0xFF);
    QVERIFY(camera->setField(SimField::NoiseCancellation, 0));
    // Asleep and awake again: the window hands the panel its awake state.
    rig.feedStatus(MainWindowRig::status(QStringLiteral("sela"), {{SimField::RunState, 3}}));
    rig.feedStatus(
        MainWindowRig::status(QStringLiteral("sela"), {{SimField::NoiseCancellation, 0}}));
    QVERIFY(w.camera.awake);
    // Shown off, so the first click turns it on.
    panelButton(w, "pbNoiseCancellation")->click();
    QTRY_COMPARE(camera->field(SimField::NoiseCancellation), 1);

    QVERIFY(camera->setField(SimField::PortraitMode, 0));
    panelButton(w, "pbPortraitMode")->click();
    QTRY_COMPARE(camera->field(SimField::PortraitMode), 1);
    rig.feedStatus(MainWindowRig::status(QStringLiteral("sela"), {{SimField::PortraitMode, 1}}));
    // Still shown on: the next click turns it off.
    panelButton(w, "pbPortraitMode")->click();
    QTRY_COMPARE(camera->field(SimField::PortraitMode), 0);
}

// The registry keeps the newest records only; a camera whose record went still takes its
// button along when it leaves.
void TestMainDevices::evictedCameraLeavesItsButton()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("GHOST");
    const auto camera = rig.attach(QStringLiteral("vuro"), sn);
    QVERIFY(rig.waitForBound(1));
    for (int i = 0; i < DevRegistry::kMaxRecords; ++i)
        GlobalParams::get().addOneDevInfo(QStringLiteral("x"), uniqueSerial("NEWER"));
    QVERIFY(GlobalParams::get().getDevInfo(sn).dev_sn.isEmpty());
    rig.detach(camera);
    QVERIFY(rig.waitForBound(0));
    QCOMPARE(rig.buttonNames(), QStringList{"None"});
    QVERIFY(rig.window().camera.sn.isEmpty());
}

// With no camera the grey controls show their start values, not the last camera's.
void TestMainDevices::lastCameraTakesItsValuesAlong()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("LEAVE");
    const auto camera = rig.attach(QStringLiteral("vuro4k"), sn);
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    QTest::qWait(110);
    w.ui->slZoom->setValue(70);
    QCOMPARE(w.ui->lbZoomValue->text(), QStringLiteral("3.1x"));
    w.ui->pbAiTracking->click();
    QCOMPARE(w.ui->pbAiTracking->text(), QStringLiteral("Tap Unlock"));
    QVERIFY(w.camera.is4K);

    rig.detach(camera);
    QVERIFY(rig.waitForBound(0));
    QVERIFY(!w.ui->slZoom->isEnabled());
    QCOMPARE(w.ui->slZoom->value(), 0);
    QCOMPARE(w.ui->lbZoomValue->text(), QStringLiteral("1.0x"));
    QCOMPARE(w.ui->pbAiTracking->text(), QStringLiteral("Tap Lock"));
    QVERIFY(!w.camera.is4K);
    QVERIFY(!w.camera.is4KPortrait);
    // The reset sent nothing and left no zoom report pending.
    QCOMPARE(w.zoomReportSource, 4);
}

void TestMainDevices::languageSwitchKeepsTheZoomText()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    rig.attach(QStringLiteral("vuro"), uniqueSerial("LANG"));
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(1));
    QTest::qWait(110);
    w.ui->slZoom->setValue(50);
    QCOMPARE(w.ui->lbZoomValue->text(), QStringLiteral("1.5x"));
    w.onChangeLanguage(4);
    QTRY_COMPARE(w.ui->pbGimbalReset->geometry(), QRect(550, 157, 120, 26));
    QCOMPARE(w.ui->lbZoomValue->text(), QStringLiteral("1.5x"));
    w.onChangeLanguage(0);
    QTRY_COMPARE(w.ui->pbGimbalReset->geometry(), QRect(570, 157, 100, 26));
    QCOMPARE(w.ui->lbZoomValue->text(), QStringLiteral("1.5x"));
}

// The camera leaves while its rename dialog is open: the button goes and the dialog with it;
// nothing is renamed.
void TestMainDevices::renameWhileUnplugged()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    const QString sn = uniqueSerial("UNPLUG");
    const auto camera = rig.attach(QStringLiteral("vuro"), sn);
    MainUserUi& w = rig.window();
    w.show();
    QVERIFY(rig.waitForBound(1));
    const QString name = GlobalParams::get().getDevInfo(sn).dev_name;

    bool seen = false;
    bool gone = false;
    bool stayedOpen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        QPointer<QInputDialog> dialog =
            qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        dialog->setTextValue(QStringLiteral("Renamed"));
        rig.detach(camera);
        gone = rig.waitForBound(0);
        QCoreApplication::processEvents();
        stayedOpen = dialog && dialog->isVisible();
        if (stayedOpen)
            dialog->reject();
    });
    poll.start(10);
    rig.buttonOf(sn)->findChild<QMenu*>()->actions().at(0)->trigger();
    QTRY_VERIFY(seen);
    QVERIFY(gone);
    QVERIFY(!stayedOpen);
    QCOMPARE(GlobalParams::get().getDevInfo(sn).dev_name, name);
    QCOMPARE(rig.buttonNames(), QStringList{"None"});
}

// Runs last: the window goes as closing it makes it go.
// The settings panel is part of the window: minimising the window takes the open panel along,
// and restoring brings it back; a panel that was closed stays closed.
void TestMainDevices::panelGoesAndComesWithTheWindow()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    MainUserUi& w = rig.window();
    w.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    SystemSettingUi* panel = w.settingsPanel->panel();
    w.on_pbSystemSetting_clicked();
    QVERIFY(panel->isVisible());

    w.showMinimized();
    QTRY_VERIFY(!panel->isVisible());
    w.showNormal();
    QTRY_VERIFY(panel->isVisible());

    w.on_pbCameraCtrl_clicked();
    QVERIFY(!panel->isVisible());
    w.showMinimized();
    w.showNormal();
    QTest::qWait(50);
    QVERIFY(!panel->isVisible());
}

void TestMainDevices::shutDownInOrder()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    rig.attach(QStringLiteral("vuro"), uniqueSerial("LAST"));
    QVERIFY(rig.waitForBound(1));
    QPointer<QThread> listThread = rig.window().uvcDevicesThread;
    QVERIFY(listThread && listThread->isRunning());
    // The translation the window installed last goes with it.
    QPointer<QTranslator> translator = rig.window().translator;
    QVERIFY(translator);
    // A report is on its way to a cloud that never answers when the window goes.
    test::FakeCloud& cloud = test::setUpMainWindowEnvironment();
    QVERIFY(cloud.configure({"--fault", "report-silent"}));
    rig.window().ui->pbAiTracking->click();
    QTRY_VERIFY_WITH_TIMEOUT(!cloud.requests().isEmpty(), test::FakeCloud::kArrivalMs);
    test::LogCapture log;
    // Shut-down removes every camera, ends the list's thread and leaves no job on the pool:
    // what the cloud did not take is dropped.
    QVERIFY(rig.stop());
    QVERIFY(listThread.isNull());
    QVERIFY(translator.isNull());
    QCOMPARE(CloudJobs::activeThreadCount(), 0);
    QVERIFY(!log.messages(QtInfoMsg).filter("Cloud exchange dropped").isEmpty());
    QCOMPARE(UvcDevices::get().thread(), QThread::currentThread());
}

QTEST_MAIN(TestMainDevices)
#include "tst_maindevices.moc"
