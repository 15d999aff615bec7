// AI and gimbal request frames against the simulated camera: the bytes on the wire, the
// queries' answers and their failures, the AI status delivered to a named slot, and the gimbal
// and AI state the commands leave in the camera.
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

#include <cmath>
#include <functional>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimCountedFault;
using sim::SimField;
using test::CommandCamera;
using test::slotName;

using test::Command;

namespace {

// A receiver of the AI status the settings panel would get.
class AiStatusReceiver : public QObject
{
    Q_OBJECT

public:
    struct Call
    {
        int target, zoom, mode, modeVertical;
        float factor;
    };
    QList<Call> calls;

public slots:
    void onAiStatusUpdate(int target, int zoom, int mode, int modeVertical, float factor)
    {
        calls.append({target, zoom, mode, modeVertical, factor});
    }
};

void setAiState(sim::SimCamera& camera, int target, int zoom, int mode, int modeVertical,
                int factorThousandths)
{
    camera.setField(SimField::GestureTarget, target);
    camera.setField(SimField::GestureZoom, zoom);
    camera.setField(SimField::TrackMode, mode);
    camera.setField(SimField::TrackModeVertical, modeVertical);
    camera.setField(SimField::GestureZoomFactor, factorThousandths);
}

// Values the queries must leave alone when they fail.
constexpr float kPoisonF = -12345.0f;
constexpr int16_t kPoison16 = -12345;

}  // namespace

class TestAiGimbalCommands : public QObject
{
    Q_OBJECT

private slots:
    void queuedCommandsOnTheWire_data();
    void queuedCommandsOnTheWire();
    void queriesOnTheWire_data();
    void queriesOnTheWire();
    void aiStatusBlocking_data();
    void aiStatusBlocking();
    void aiStatusToNamedSlot();
    void aiStatusWithoutRecordSendsNothing();
    void failedAiStatusReachesNoSlot();
    void queryFailures_data();
    void queryFailures();
    void unansweredQueryFailsAfterResend();
    void commandsChangeTheCamera();
    void gimbalMovesToCommandedAttitude();
    void bootPositionIsStoredAndReached();
};

// Expected frames from tests/uvc/command_vectors.py (sequence 0, no reply wanted).
void TestAiGimbalCommands::queuedCommandsOnTheWire_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("aiSetGestureCtrlIndividual zoom on")
        << Command([](UvcDevice& d) { return d.aiSetGestureCtrlIndividual(1, true); })
        << QByteArray::fromHex("aa000e100000e84900e330900101");
    QTest::newRow("aiSetGestureCtrlIndividual gesture 0x100 off")
        << Command([](UvcDevice& d) { return d.aiSetGestureCtrlIndividual(0x100, false); })
        << QByteArray::fromHex("aa000e100000b88900e330900000");
    QTest::newRow("aiSetButtonSwitchForMe on")
        << Command([](UvcDevice& d) { return d.aiSetButtonSwitchForMe(true); })
        << QByteArray::fromHex("aa000d1000000dc600e3309401");
    QTest::newRow("aiGimbalSpeedCtrl 30 -15.5")
        << Command([](UvcDevice& d) { return d.aiGimbalSpeedCtrl(30.0, -15.5); })
        << QByteArray::fromHex("aa0019100000708900e3302303000048430000f041000078c1");
    QTest::newRow("aiSetGestureZoomFactor 2.5")
        << Command([](UvcDevice& d) { return d.aiSetGestureZoomFactor(2.5f); })
        << QByteArray::fromHex("aa001010000083db00e3309300002040");
    QTest::newRow("aiSetGimbalBootPos")
        << Command([](UvcDevice& d) { return d.aiSetGimbalBootPos(10.5f, -20.25f, 30.0f, 1.5f); })
        << QByteArray::fromHex("aa001c100000a66700e33035000028410000a2c10000f0410000c03f");
    QTest::newRow("aiTrgGimbalBootPos")
        << Command([](UvcDevice& d) { return d.aiTrgGimbalBootPos(); })
        << QByteArray::fromHex("aa000c1000003e6800e3303a");
    QTest::newRow("aiSetEnabled on") << Command([](UvcDevice& d) { return d.aiSetEnabled(true); })
                                     << QByteArray::fromHex("aa000e100000841900e330510001");
    QTest::newRow("aiSetEnabled off") << Command([](UvcDevice& d) { return d.aiSetEnabled(false); })
                                      << QByteArray::fromHex("aa000e10000044d800e330510000");
    QTest::newRow("aiSetTrackingMode 2")
        << Command([](UvcDevice& d) { return d.aiSetTrackingMode(2); })
        << QByteArray::fromHex("aa000d1000005c8500e3309102");
    QTest::newRow("aiSetTrackingMode 258 sends its low byte")
        << Command([](UvcDevice& d) { return d.aiSetTrackingMode(258); })
        << QByteArray::fromHex("aa000d1000005c8500e3309102");
    QTest::newRow("gimbalLock on") << Command([](UvcDevice& d) { return d.gimbalLock(true); })
                                   << QByteArray::fromHex("aa000f100000624d00e22022010101");
    QTest::newRow("gimbalSpeedCtrl 1.239 -0.5")
        << Command([](UvcDevice& d) { return d.gimbalSpeedCtrl(1.239, -0.5); })
        << QByteArray::fromHex("aa0012100000fa8800e2200400007b00ceff");
    // Speeds beyond the int range saturate and NaN counts 0, rather than converting undefinedly.
    QTest::newRow("gimbalSpeedCtrl 1e12 nan")
        << Command([](UvcDevice& d) { return d.gimbalSpeedCtrl(1e12, std::nan("")); })
        << QByteArray::fromHex("aa00121000001a8400e220040000ffff0000");
    QTest::newRow("gimbalSetSpeedPosition") << Command([](UvcDevice& d) {
        return d.gimbalSetSpeedPosition(100, -200, 300, 1.239, 0.0, -0.5);
    }) << QByteArray::fromHex("aa00181000005b2b00e220067b000000ceff640038ff2c01");
}

void TestAiGimbalCommands::queuedCommandsOnTheWire()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, frame);
    CommandCamera cam;
    QVERIFY(cam.ok);

    QCOMPARE(command(*cam.device), 0);
    QTRY_COMPARE(cam.frameWrites().size(), 1);
    QCOMPARE(cam.frameWrites().at(0).toHex(), frame.toHex());
    QCOMPARE(cam.device->pendingFrames(), 0);  // nothing waits for an answer
    QTRY_COMPARE(cam.camera->frameStats().accepted, 1);
}

void TestAiGimbalCommands::queriesOnTheWire_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("aiGetAiStatus") << Command([](UvcDevice& d) {
        AiStatus status;
        return d.aiGetAiStatus(&status, {}, nullptr, UvcDevice::GetSync);
    }) << QByteArray::fromHex("aa000c120000e07000e33092");
    QTest::newRow("aiGetGimbalBootPos") << Command([](UvcDevice& d) {
        float x, y, z, zoom;
        return d.aiGetGimbalBootPos(x, y, z, zoom);
    }) << QByteArray::fromHex("aa000c1200005b7100e33036");
    QTest::newRow("gimbalGetAttitudeInfo") << Command([](UvcDevice& d) {
        int16_t x, y, z;
        return d.gimbalGetAttitudeInfo(x, y, z);
    }) << QByteArray::fromHex("aa000c1200008d6c00e22001");
}

void TestAiGimbalCommands::queriesOnTheWire()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, frame);
    CommandCamera cam;
    QVERIFY(cam.ok);

    QCOMPARE(command(*cam.device), 0);
    QCOMPARE(cam.frameWrites().size(), 1);
    QCOMPARE(cam.frameWrites().at(0).toHex(), frame.toHex());
    QCOMPARE(cam.device->pendingFrames(), 0);
}

void TestAiGimbalCommands::aiStatusBlocking_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("modeVertical");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<int>("expectedVertical");

    QTest::newRow("headroom, motion in portrait") << 1 << 2 << 1 << 2;
    QTest::newRow("out-of-range mode 7 reads standard") << 7 << 0 << 0 << 0;
    QTest::newRow("out-of-range modes 200 read standard") << 200 << 200 << 0 << 0;
}

void TestAiGimbalCommands::aiStatusBlocking()
{
    QFETCH(int, mode);
    QFETCH(int, modeVertical);
    QFETCH(int, expectedMode);
    QFETCH(int, expectedVertical);
    CommandCamera cam;
    QVERIFY(cam.ok);
    setAiState(*cam.camera, 1, 0, mode, modeVertical, 2500);

    AiStatus status;
    status.gestureZoom = 9;
    QCOMPARE(cam.device->aiGetAiStatus(&status, {}, nullptr, UvcDevice::GetSync), 0);
    QCOMPARE(int(status.gestureTarget), 1);
    QCOMPARE(int(status.gestureZoom), 0);
    QCOMPARE(int(status.trackMode), expectedMode);
    QCOMPARE(int(status.trackModeVertical), expectedVertical);
    QCOMPARE(int(status.trackModeVerticalRaw), modeVertical);
    QCOMPARE(float(status.zoomFactor), 2.5f);
}

void TestAiGimbalCommands::aiStatusToNamedSlot()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    setAiState(*cam.camera, 0, 1, 7, 1, 1750);
    AiStatusReceiver receiver;

    QCOMPARE(cam.device->aiGetAiStatus(nullptr, slotName("onAiStatusUpdate"), &receiver,
                                       UvcDevice::GetNonBlock),
             0);
    QCOMPARE(receiver.calls.size(), 0);  // the answer comes later, on this thread
    QTRY_COMPARE(receiver.calls.size(), 1);
    const AiStatusReceiver::Call call = receiver.calls.at(0);
    QCOMPARE(call.target, 0);
    QCOMPARE(call.zoom, 1);
    QCOMPARE(call.mode, 0);  // 7 is out of range
    QCOMPARE(call.modeVertical, 1);
    QCOMPARE(call.factor, 1.75f);
    QCOMPARE(cam.frameWrites().at(0).toHex(), QByteArray("aa000c120000e07000e33092"));
    QTRY_COMPARE(cam.device->pendingFrames(), 0);
    QTest::qWait(100);
    QCOMPARE(receiver.calls.size(), 1);
}

void TestAiGimbalCommands::aiStatusWithoutRecordSendsNothing()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QCOMPARE(cam.device->aiGetAiStatus(nullptr, {}, nullptr, UvcDevice::GetSync), -1);
    QVERIFY(cam.commandRequests().isEmpty());
}

void TestAiGimbalCommands::failedAiStatusReachesNoSlot()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.failCommand(0x3092, 4);
    AiStatusReceiver receiver;
    QTest::ignoreMessage(QtCriticalMsg,
                         "Error response = 4 in cmd set AI, cmd id AI_FETCH_SHORT_STATUS");
    QCOMPARE(cam.device->aiGetAiStatus(nullptr, slotName("onAiStatusUpdate"), &receiver,
                                       UvcDevice::GetNonBlock),
             0);
    QTRY_COMPARE(cam.device->pendingFrames(), 0);
    QTest::qWait(50);
    QVERIFY(receiver.calls.isEmpty());
}

// The three blocking queries under camera faults: a reply lost once is recovered by the resend;
// a refused or short reply fails and leaves the outputs as they were.
void TestAiGimbalCommands::queryFailures_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");  // critical line, empty: none expected

    const QStringList queries = {"aiStatus", "bootPosition", "attitude"};
    for (const QString& q : queries) {
        QTest::newRow(qPrintable(q + " reply dropped once")) << q << "drop once" << 0 << "";
        QTest::newRow(qPrintable(q + " result 3"))
            << q << "result" << -1 << "Error occurred in sendMsgSync, ret_val = 6";
        QTest::newRow(qPrintable(q + " reply one byte short"))
            << q << "short" << -1 << "Reply too short";
    }
}

void TestAiGimbalCommands::queryFailures()
{
    QFETCH(QString, query);
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(QString, message);
    CommandCamera cam;
    QVERIFY(cam.ok);
    setAiState(*cam.camera, 1, 1, 2, 2, 3000);

    const uint16_t command = query == "aiStatus"       ? 0x3092
                             : query == "bootPosition" ? 0x3036
                                                       : 0x2001;
    if (fault == "drop once")
        cam.updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::times(1); });
    else if (fault == "result")
        cam.failCommand(command, 3);
    else
        cam.updateFaults([](sim::SimFaults& f) {
            f.shortReplies = SimCountedFault::times(1);
            f.shortBytes = 1;
        });
    if (!message.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^" + QRegularExpression::escape(message)));

    if (query == "aiStatus") {
        AiStatus status;
        status.zoomFactor = kPoisonF;
        QCOMPARE(cam.device->aiGetAiStatus(&status, {}, nullptr, UvcDevice::GetSync), result);
        QCOMPARE(float(status.zoomFactor), result == 0 ? 3.0f : kPoisonF);
    } else if (query == "bootPosition") {
        float x = kPoisonF, y = kPoisonF, z = kPoisonF, zoom = kPoisonF;
        QCOMPARE(cam.device->aiGetGimbalBootPos(x, y, z, zoom), result);
        if (result == 0)
            QCOMPARE(zoom, cam.camera->bootPosition().zoom);
        else
            QVERIFY(x == kPoisonF && y == kPoisonF && z == kPoisonF && zoom == kPoisonF);
    } else {
        int16_t x = kPoison16, y = kPoison16, z = kPoison16;
        QCOMPARE(cam.device->gimbalGetAttitudeInfo(x, y, z), result);
        if (result == 0)
            QCOMPARE(int(y), cam.camera->gimbalAttitude().y);
        else
            QVERIFY(x == kPoison16 && y == kPoison16 && z == kPoison16);
    }
    // A lost reply costs one resend of the same frame.
    QCOMPARE(cam.frameWrites().size(), fault == "drop once" ? 2 : 1);
    QCOMPARE(cam.frameWrites().last(), cam.frameWrites().first());
}

void TestAiGimbalCommands::unansweredQueryFailsAfterResend()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::always(); });
    int16_t x = kPoison16, y = kPoison16, z = kPoison16;
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("Error occurred in sendMsgSync, ret_val = 5"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(cam.device->gimbalGetAttitudeInfo(x, y, z), -1);
    QVERIFY(clock.elapsed() >= 1900);
    QVERIFY(x == kPoison16 && y == kPoison16 && z == kPoison16);
    QCOMPARE(cam.frameWrites().size(), 2);
}

// AI and gimbal commands change what the camera reports afterwards.
void TestAiGimbalCommands::commandsChangeTheCamera()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    UvcDevice& dev = *cam.device;

    QCOMPARE(dev.aiSetGestureCtrlIndividual(1, true), 0);
    QCOMPARE(dev.aiSetTrackingMode(1), 0);
    QCOMPARE(dev.aiSetGestureZoomFactor(2.25f), 0);
    QCOMPARE(dev.aiSetEnabled(false), 0);
    QTRY_COMPARE(cam.camera->field(SimField::AiEnabled), 0);
    AiStatus status;
    QCOMPARE(dev.aiGetAiStatus(&status, {}, nullptr, UvcDevice::GetSync), 0);
    QCOMPARE(int(status.gestureZoom), 1);
    QCOMPARE(int(status.trackMode), 1);
    QCOMPARE(float(status.zoomFactor), 2.25f);

    QCOMPARE(dev.gimbalLock(true), 0);
    QTRY_COMPARE(cam.camera->field(SimField::GimbalLock), 1);
    QCOMPARE(dev.aiSetButtonSwitchForMe(true), 0);
    QTRY_COMPARE(cam.camera->field(SimField::AiButtonSwitch), 1);
}

void TestAiGimbalCommands::gimbalMovesToCommandedAttitude()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.camera->setTimeScale(20);
    // 45 degrees a second on every axis towards (0, 30.00, -45.00) degrees.
    QCOMPARE(cam.device->gimbalSetSpeedPosition(0, 3000, -4500, 45.0, 45.0, 45.0), 0);
    QTRY_VERIFY(cam.camera->gimbalAttitude().z < 0);
    QTRY_VERIFY(!cam.camera->gimbalMoving());
    int16_t x = kPoison16, y = kPoison16, z = kPoison16;
    QCOMPARE(cam.device->gimbalGetAttitudeInfo(x, y, z), 0);
    QCOMPARE(int(x), 0);
    QCOMPARE(int(y), 3000);
    QCOMPARE(int(z), -4500);
}

void TestAiGimbalCommands::bootPositionIsStoredAndReached()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.camera->setTimeScale(50);
    QCOMPARE(cam.device->aiSetGimbalBootPos(0.0f, -10.5f, 20.25f, 1.5f), 0);
    QTRY_COMPARE(cam.camera->bootPosition().z, 20.25f);
    float x = kPoisonF, y = kPoisonF, z = kPoisonF, zoom = kPoisonF;
    QCOMPARE(cam.device->aiGetGimbalBootPos(x, y, z, zoom), 0);
    QCOMPARE(x, 0.0f);
    QCOMPARE(y, -10.5f);
    QCOMPARE(z, 20.25f);
    QCOMPARE(zoom, 1.5f);

    QCOMPARE(cam.device->aiTrgGimbalBootPos(), 0);
    const sim::SimAttitude target{0, -1050, 2025};
    QTRY_COMPARE(cam.camera->gimbalAttitude() == target, true);
}

QTEST_GUILESS_MAIN(TestAiGimbalCommands)
#include "tst_aigimbalcommands.moc"
