// The device strip and the current camera's status, with cameras on the simulated bus.
#include "tests/package/LogCapture.h"
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "cloud/CloudJobs.h"
#include "sim/camera/SimModel.h"

#include "comm/GlobalParams.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/DevSleep.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/MainWindowTimings.h"

#include "ui_MainUserUi.h"

#include <QtTest>

using namespace vexa::pc;
using test::MainWindowRig;

namespace {

QString uniqueSerial(const char* stem)
{
    static int counter = 0;
    return QStringLiteral("%1%2T%3")
        .arg(QLatin1String(stem))
        .arg(++counter)
        .arg(QCoreApplication::applicationPid() % 10000);
}

}  // namespace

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
    void usageTicks();
    void shutDownInOrder();
};

void TestMainDevices::noCameraShowsThePlaceholder()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    MainUserUi& w = rig.window();
    QVERIFY(rig.waitForBound(0));
    QCOMPARE(rig.buttonNames(), QStringList{"None"});
    QVERIFY(w.curDevSn.isEmpty());
    QVERIFY(!w.ui->slZoom->isEnabled());
    QVERIFY(!w.devAwake);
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
    QCOMPARE(w.curDevSn, sn);
    QCOMPARE(rig.buttonNames(), QStringList{"1"});
    QVERIFY(w.devBtnList.first()->selected);
    QVERIFY(w.ui->slZoom->isEnabled());
    // The simulated camera is awake: no overlay, and the registry knows it under its name.
    QVERIFY(w.devAwake);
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
    QTest::newRow("a number is renamed") << "7" << "1";
    QTest::newRow("an empty name is renamed") << "" << "1";
    QTest::newRow("a typed name stays") << "Desk" << "Desk";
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
    const QString current = w.curDevSn;
    const QString other = current == a ? b : a;

    // The camera that is not current leaves: the current one stays.
    rig.detach(current == a ? second : first);
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(w.curDevSn, current);
    QCOMPARE(w.devBtnList.first()->geometry().x(), 20);

    // A new camera, then the current one leaves: the other becomes current.
    const QString c = uniqueSerial("RC");
    rig.attach(QStringLiteral("vuro"), c);
    QVERIFY(rig.waitForBound(2));
    QCOMPARE(w.curDevSn, current);
    rig.detach(current == a ? first : second);
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(w.curDevSn, c);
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
    QVERIFY(w.devAwake);
    // The wall clock may step between the stamp and the check, never backwards by much; a
    // margin on the ignored side keeps the case apart from the applied one.
    w.lastCtrlTime = QDateTime::currentMSecsSinceEpoch() - sinceCommandMs + (applied ? 0 : 1);
    w.onDevStateUpdate(MainWindowRig::status(3));
    QCOMPARE(w.devAwake, !applied);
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
    QCOMPARE(w.devAwake, awake);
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
    const int raw = camera->model().zoomMin + (camera->model().zoomMax - camera->model().zoomMin) / 2;
    const int half = rig.device(sn)->normalizedZoom(raw);

    test::forgetReports();
    QTest::qWait(110);  // past the throttle of value changes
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
    QTRY_COMPARE(test::actionReports(QStringLiteral("zooming")).size(), 1);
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
    QCOMPARE(w.is4KPortrait, screenMode != 0);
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
    QVERIFY(!w.devAwake);
    QVERIFY(w.devSleep->isVisible());
    QVERIFY(w.devSleep->sleepTime[0] != 0);

    w.onDevResumed();
    QTRY_COMPARE(camera->field(sim::SimField::RunState), 1);
    QVERIFY(w.devAwake);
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
    const QString current = w.curDevSn;
    w.onDevChangedFromSleepUi(-1);
    w.onDevChangedFromSleepUi(2);
    QCOMPARE(w.curDevSn, current);
    w.onDevChangedFromSleepUi(1);
    QCOMPARE(w.curDevSn, w.devBtnList.at(1)->devInfo.dev_sn);
    QVERIFY(w.devBtnList.at(1)->selected);
    QVERIFY(!w.devBtnList.at(0)->selected);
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
    QTRY_COMPARE(test::setUpMainWindowEnvironment().requestsTo("/vistrel/devnum/stat/").size(), 2);
    const QJsonObject body =
        QJsonDocument::fromJson(test::setUpMainWindowEnvironment()
                                    .requestsTo("/vistrel/devnum/stat/")
                                    .first()
                                    .value("body")
                                    .toString()
                                    .toUtf8())
            .object();
    QCOMPARE(body.value("devnum").toInt(), 1);
}

// Runs last: the window goes as closing it makes it go.
void TestMainDevices::shutDownInOrder()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    rig.attach(QStringLiteral("vuro"), uniqueSerial("LAST"));
    QVERIFY(rig.waitForBound(1));
    QPointer<QThread> listThread = rig.window().uvcDevicesThread;
    QVERIFY(listThread && listThread->isRunning());
    // A report is on its way to a cloud that never answers when the window goes.
    test::FakeCloud& cloud = test::setUpMainWindowEnvironment();
    QVERIFY(cloud.configure({"--fault", "report-silent"}));
    rig.window().ui->pbAiTracking->click();
    QTRY_VERIFY(!cloud.requests().isEmpty());
    test::LogCapture log;
    // Shut-down removes every camera, ends the list's thread and leaves no job on the pool:
    // what the cloud did not take is dropped.
    QVERIFY(rig.stop());
    QVERIFY(listThread.isNull());
    QCOMPARE(CloudJobs::activeThreadCount(), 0);
    QVERIFY(!log.messages(QtInfoMsg).filter("Cloud exchange dropped").isEmpty());
    QCOMPARE(UvcDevices::get().thread(), QThread::currentThread());
}

QTEST_MAIN(TestMainDevices)
#include "tst_maindevices.moc"
