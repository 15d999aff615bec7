// The main window with a camera that stops answering its requests: the window says so beside
// the device strip, waits for such a camera on its own thread only once, stores no preset it
// could not read, and drops the mark when the camera answers again.
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "sim/faults/SimFaults.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/transport/ProtocolMsg.h"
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

constexpr int kFrameSelector = 2;

const QString kNotAnswered =
    QStringLiteral("The device did not answer. Please check its connection and try again.");

void silence(sim::SimCamera& camera)
{
    camera.updateFaults([](sim::SimFaults& f) { f.dropReplies = sim::SimCountedFault::always(); });
}

void mend(sim::SimCamera& camera)
{
    camera.updateFaults([](sim::SimFaults& f) {
        f.dropReplies = sim::SimCountedFault();
        f.replyDelayMs = 0;
    });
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
    void lateRepliesDoNotEndTheSilence();
    void markFollowsTheCurrentCamera();

private:
    MainUserUi& w() { return MainWindowRig::instance().window(); }
    QLabel* mark() { return w().findChild<QLabel*>(QStringLiteral("lbNotResponding")); }
    bool markShown() { return mark() && mark()->isVisibleTo(&w()); }
    // Reply frames the window's side has read from the camera.
    int repliesRead() const;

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

int TestSilentCamera::repliesRead() const
{
    int count = 0;
    const MainWindowRig& rig = MainWindowRig::instance();
    for (const sim::SimTraceRecord& read : rig.fx.requests(
             m_camera->unitIds().extensionUnit, kFrameSelector, platform::UvcRequest::GetCur)) {
        const QByteArray& d = read.data;
        count += read.locationId == m_camera->locationId() && d.size() > 3
                         && uint8_t(d.at(0)) == ProtocolMsg::kSync
                         && (uint8_t(d.at(3)) & ProtocolMsg::kFlagResponse)
                     ? 1
                     : 0;
    }
    return count;
}

// A camera that answers every request 3 s late, after its time-out: the window waits for it
// once; the late replies, read while later actions probe the camera, do not make it answer
// again, so no later action waits for it. It answers again with a reply in time.
void TestSilentCamera::lateRepliesDoNotEndTheSilence()
{
    m_camera->updateFaults([](sim::SimFaults& f) { f.replyDelayMs = 3000; });
    BoxAnswerer answerer;
    w().onPresetPositionAdd(0);
    QTRY_COMPARE(answerer.boxes(), 1);
    QVERIFY(markShown());
    // Replies read from here on answer the late requests.
    const int before = repliesRead();

    QElapsedTimer probing;
    probing.start();
    while (repliesRead() < before + 2 && probing.elapsed() < 15000) {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!w().onPresetPositionAdd(1));
        QVERIFY2(clock.elapsed() < RequestQueue::kReplyWaitMs,
                 qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(300);
        QVERIFY(markShown());
    }
    QVERIFY(repliesRead() >= before + 2);
    for (const PresetPosition* slot : w().presetBtnList)
        QVERIFY(!slot->used);
    QVERIFY(m_camera->presets().isEmpty());

    mend(*m_camera);
    QTRY_VERIFY_WITH_TIMEOUT(!markShown(), 15000);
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
