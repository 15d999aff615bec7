// The main window with a camera that stops answering its requests: the window says so beside
// the device strip, waits for such a camera on its own thread only once, stores no preset it
// could not read, and drops the mark when the camera answers again.
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "sim/faults/SimFaults.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/transport/RequestQueue.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/PresetPosition.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

using namespace vexa::pc;
using test::BoxAnswerer;
using test::MainWindowRig;
using test::uniqueSerial;

namespace {

const QString kNotAnswered =
    QStringLiteral("The device did not answer. Please check its connection and try again.");

void silence(sim::SimCamera& camera)
{
    camera.updateFaults([](sim::SimFaults& f) { f.dropReplies = sim::SimCountedFault::always(); });
}

void mend(sim::SimCamera& camera)
{
    camera.updateFaults([](sim::SimFaults& f) { f.dropReplies = sim::SimCountedFault(); });
}

}  // namespace

class TestSilentCamera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpMainWindowEnvironment(); }
    void cleanupTestCase() { MainWindowRig::instance().stop(); }
    void init();

    void markComesAndGoesWithTheAnswers();
    void windowWaitsForASilentCameraOnlyOnce();
    void markFollowsTheCurrentCamera();

private:
    MainUserUi& w() { return MainWindowRig::instance().window(); }
    QLabel* mark() { return w().findChild<QLabel*>(QStringLiteral("lbNotResponding")); }
    bool markShown() { return mark() && mark()->isVisibleTo(&w()); }

    QString m_sn;
    std::shared_ptr<sim::SimCamera> m_camera;
};

void TestSilentCamera::init()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    m_sn = uniqueSerial("SILENT");
    m_camera = rig.attach(QStringLiteral("vuro"), m_sn);
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(w().camera.sn, m_sn);
    QVERIFY(!markShown());
}

void TestSilentCamera::markComesAndGoesWithTheAnswers()
{
    silence(*m_camera);
    {
        BoxAnswerer answerer;
        QVERIFY(!w().onPresetPositionAdd(0));
        QCOMPARE(answerer.texts(), QStringList{kNotAnswered});
    }
    QVERIFY(markShown());
    QCOMPARE(mark()->text(), QStringLiteral("Device not responding"));
    QVERIFY(!w().presetBtnList.at(0)->used);
    QVERIFY(m_camera->presets().isEmpty());

    mend(*m_camera);
    QTRY_VERIFY_WITH_TIMEOUT(!markShown(), 6000);
    QVERIFY(w().onPresetPositionAdd(0));
    QCOMPARE(m_camera->presets().size(), 1);
}

// The first request times out on the window's thread; later actions on the silent camera
// come back without waiting for it, and store nothing.
void TestSilentCamera::windowWaitsForASilentCameraOnlyOnce()
{
    silence(*m_camera);
    BoxAnswerer answerer;
    w().onPresetPositionAdd(0);
    QTRY_COMPARE(answerer.boxes(), 1);
    for (int slot : {1, 2}) {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!w().onPresetPositionAdd(slot));
        QVERIFY2(clock.elapsed() < RequestQueue::kReplyWaitMs,
                 qPrintable(QString::number(clock.elapsed())));
    }
    QCOMPARE(answerer.texts(), (QStringList{kNotAnswered, kNotAnswered, kNotAnswered}));
    for (const PresetPosition* slot : w().presetBtnList)
        QVERIFY(!slot->used);
    QVERIFY(m_camera->presets().isEmpty());
}

void TestSilentCamera::markFollowsTheCurrentCamera()
{
    MainWindowRig& rig = MainWindowRig::instance();
    const QString other = uniqueSerial("ANSWERS");
    rig.attach(QStringLiteral("sela"), other);
    QVERIFY(rig.waitForBound(2));
    silence(*m_camera);
    {
        BoxAnswerer answerer;
        w().onPresetPositionAdd(0);
    }
    QVERIFY(markShown());
    w().onDevSelectedChanged(rig.buttonOf(other));
    QVERIFY(!markShown());
    w().onDevSelectedChanged(rig.buttonOf(m_sn));
    QVERIFY(markShown());
    rig.detach(m_camera);
    QVERIFY(rig.waitForBound(1));
    QCOMPARE(w().camera.sn, other);
    QVERIFY(!markShown());
}

QTEST_MAIN(TestSilentCamera)
#include "tst_silentcamera.moc"
