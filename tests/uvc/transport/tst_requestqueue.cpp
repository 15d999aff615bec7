// The request queue and the device thread against the simulated camera: blocking, queued and
// direct sends, resends and time-outs, replies to named slots, rejected replies, the status poll.
#include "tests/support/QueuedSignalSpy.h"
#include "tests/uvc/ReplyReceiver.h"
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/UvcDevice.h"

#include <QElapsedTimer>

#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimCameraConfig;
using sim::SimCorruption;
using sim::SimCountedFault;
using FrmPacket = ProtocolMsg::FrmPacket;

Q_DECLARE_METATYPE(SimCorruption)

namespace {

constexpr int kFrameSelector = 2;

using Receiver = vexa::pc::test::ReplyReceiver;

FrmPacket versionRequest()
{
    return ProtocolMsg::buildRequest(ProtocolMsg::kNodeSystem, ProtocolMsg::kSetSystem, 0x010);
}

FrmPacket runStatusQuery()
{
    const uint8_t payload[2] = {0, 0};
    return ProtocolMsg::buildRequest(ProtocolMsg::kNodeCamera, ProtocolMsg::kSetCamera, 0x3C2,
                                     payload, 2);
}

FrmPacket faceFocusQuery()
{
    return ProtocolMsg::buildRequest(ProtocolMsg::kNodeCamera, ProtocolMsg::kSetCamera, 0x1D2);
}

QSharedPointer<QString> slotName(const char* name)
{
    return QSharedPointer<QString>::create(QString::fromLatin1(name));
}

// A blocking version request sent from a thread of its own, as a job's thread sends it.
class RequestFromAnotherThread
{
public:
    explicit RequestFromAnotherThread(UvcDevice& device)
        : m_thread([this, &device] {
            QElapsedTimer timer;
            timer.start();
            FrmPacket pkt = versionRequest();
            QByteArray reply;
            result = device.sendMsgSync(pkt, reply);
            waitedMs = timer.elapsed();
        })
    {
    }
    ~RequestFromAnotherThread() { join(); }

    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::atomic<int> result{-1};
    std::atomic<qint64> waitedMs{0};

private:
    std::thread m_thread;
};

struct OpenCamera
{
    explicit OpenCamera(const SimCameraConfig& config = {},
                        UvcDevice::DevMode mode = UvcDevice::DevModeUvc)
        : camera(fx.attach(config))
        , device(std::make_unique<UvcDevice>(fx.refOf(camera), mode))
    {
        ok = device->open() == 0;
    }

    QList<sim::SimTraceRecord> frameWrites() const
    {
        return fx.requests(camera->unitIds().extensionUnit, kFrameSelector, UvcRequest::SetCur);
    }

    // Reply frames the host has read from the camera.
    int repliesRead() const
    {
        int count = 0;
        for (const sim::SimTraceRecord& read :
             fx.requests(camera->unitIds().extensionUnit, kFrameSelector, UvcRequest::GetCur)) {
            const QByteArray& d = read.data;
            count += d.size() > 3 && uint8_t(d.at(0)) == ProtocolMsg::kSync
                             && (uint8_t(d.at(3)) & ProtocolMsg::kFlagResponse)
                         ? 1
                         : 0;
        }
        return count;
    }

    test::UvcSimFixture fx;
    std::shared_ptr<sim::SimCamera> camera;
    std::unique_ptr<UvcDevice> device;
    bool ok = false;
};

}  // namespace

class TestRequestQueue : public QObject
{
    Q_OBJECT

private slots:
    // A relay ends with deleteLater(): none may outlive the test that made it.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void initTestCase();
    void blockingRequestGetsReply_data();
    void blockingRequestGetsReply();
    void droppedReplyIsResentOnceWithTheSameSequence();
    void noReplyGivesError5AfterTwoWaits();
    void mainThreadStopsWaitingForSilentCamera();
    void otherThreadsStillWaitForSilentCamera();
    void silentCameraIsProbedUntilItAnswers();
    void lateReplyKeepsTheCameraSilent();
    void failedStatusReadMarksCameraSilent();
    void nonZeroResultGivesError6WithData();
    void rejectedRepliesAreDropped_data();
    void rejectedRepliesAreDropped();
    void namedSlotReplyRunsOnReceiverThread();
    void aiStatusReachesItsSlot();
    void goneReceiverGetsNothing();
    void failedNamedSlotReplyIsLoggedNotDelivered();
    void namedSlotReplyOfOtherCommandIsLogged();
    void unansweredNamedSlotQueryIsDropped();
    void asyncFramesCarryConsecutiveSequenceNumbers();
    void sequenceGoesOnAfterReopen();
    void oversizedFrameIsRefusedByEverySend();
    void netModeAndClosedCameraAreRefused();
    void directWriteSendsSixtyBytesAtOnce();
    void shortDirectWriteGivesError4();
    void upgradeModeHoldsQueuedFrames();
    void closeWakesBlockedSender();
    void statusIsReadEvery100Passes();
    void statusPollCanBePostponed();
    void statusReadGuardsAndShortRead();
};

void TestRequestQueue::initTestCase()
{
    registerCameraStatusMetaType();
}

void TestRequestQueue::blockingRequestGetsReply_data()
{
    QTest::addColumn<int>("replyVersion");
    QTest::newRow("version 0 reply") << 0;
    QTest::newRow("version 2 reply") << 2;
}

void TestRequestQueue::blockingRequestGetsReply()
{
    QFETCH(int, replyVersion);
    SimCameraConfig config;
    config.firmwareVersion = QStringLiteral("1.3.8.15");
    OpenCamera cam(config);
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->setReplyVersion(replyVersion));

    FrmPacket pkt = versionRequest();
    QByteArray reply;
    QCOMPARE(int(cam.device->sendMsgSync(pkt, reply)), int(UvcDevice::ErrNone));
    QVERIFY(reply.size() >= 4);
    QCOMPARE(reply.left(4).toHex(), QByteArray("0f080301"));
    QCOMPARE(cam.device->pendingFrames(), 0);

    const QList<sim::SimTraceRecord> writes = cam.frameWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].length, 60);
    QCOMPARE(writes[0].data.size(), 60);
    QCOMPARE(cam.camera->frameStats().accepted, 1);
}

void TestRequestQueue::droppedReplyIsResentOnceWithTheSameSequence()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::times(1); });

    FrmPacket pkt = versionRequest();
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(int(cam.device->sendMsgSync(pkt, reply)), int(UvcDevice::ErrNone));
    QVERIFY2(timer.elapsed() >= 950, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(timer.elapsed() < 2000);

    const QList<sim::SimTraceRecord> writes = cam.frameWrites();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[1].data.toHex(), writes[0].data.toHex());
    QVERIFY(writes[1].tMs - writes[0].tMs >= 950);
}

void TestRequestQueue::noReplyGivesError5AfterTwoWaits()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::always(); });

    FrmPacket pkt = versionRequest();
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(int(cam.device->sendMsgSync(pkt, reply)), int(UvcDevice::ErrNoReply));
    QVERIFY2(timer.elapsed() >= 1950, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(reply.isEmpty());
    QCOMPARE(cam.frameWrites().size(), 2);
    QCOMPARE(cam.device->pendingFrames(), 0);
}

// A blocking request that times out marks the camera not responding. From then on the thread
// that runs the windows (here the test's main thread) is not held by that camera: its requests
// fail at once, though their frames still go out.
void TestRequestQueue::mainThreadStopsWaitingForSilentCamera()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.device->responding());
    test::QueuedSignalSpy changes(cam.device.get(), &UvcDevice::respondingChanged);
    cam.camera->updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::always(); });

    FrmPacket first = versionRequest();
    QByteArray reply;
    QCOMPARE(int(cam.device->sendMsgSync(first, reply)), int(UvcDevice::ErrNoReply));
    QVERIFY(!cam.device->responding());
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toBool(), false);
    QCOMPARE(cam.frameWrites().size(), 2);

    QElapsedTimer timer;
    timer.start();
    FrmPacket second = versionRequest();
    QCOMPARE(int(cam.device->sendMsgSync(second, reply)), int(UvcDevice::ErrNoReply));
    QVERIFY2(timer.elapsed() < RequestQueue::kReplyWaitMs,
             qPrintable(QString::number(timer.elapsed())));
    QTRY_COMPARE(cam.frameWrites().size(), 3);
}

void TestRequestQueue::otherThreadsStillWaitForSilentCamera()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::always(); });
    FrmPacket first = versionRequest();
    QByteArray reply;
    QCOMPARE(int(cam.device->sendMsgSync(first, reply)), int(UvcDevice::ErrNoReply));
    QVERIFY(!cam.device->responding());

    // A reply that comes late in the second wait is still taken by a job's thread.
    cam.camera->updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::times(1); });
    RequestFromAnotherThread job(*cam.device);
    job.join();
    QCOMPARE(job.result.load(), int(UvcDevice::ErrNone));
    QVERIFY2(job.waitedMs >= 950, qPrintable(QString::number(job.waitedMs)));
    QVERIFY(cam.device->responding());
}

// The device thread asks a silent camera once a status period whether it answers again; the
// first reply ends the not-responding state, and blocking requests wait for replies again.
void TestRequestQueue::silentCameraIsProbedUntilItAnswers()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.device->setSysType(UvcDevice::DevMainSys);
    cam.device->setDevInited(true);
    test::QueuedSignalSpy changes(cam.device.get(), &UvcDevice::respondingChanged);
    cam.camera->updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::always(); });
    FrmPacket pkt = versionRequest();
    QByteArray reply;
    QCOMPARE(int(cam.device->sendMsgSync(pkt, reply)), int(UvcDevice::ErrNoReply));
    const int written = cam.frameWrites().size();

    // Still silent: the probe goes out with the next status read and changes nothing.
    cam.device->setStatusPollCount(99);
    QTRY_VERIFY(cam.frameWrites().size() > written);
    const QByteArray probe = cam.frameWrites().last().data;
    // The run-status query: camera set 1, id 0x3C2, "get" and a zero byte.
    QCOMPARE(probe.mid(10, 4).toHex(), QByteArray("13c20000"));
    QVERIFY(!cam.device->responding());

    cam.camera->updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault(); });
    QTRY_VERIFY_WITH_TIMEOUT(cam.device->responding(), 5000);
    QTRY_COMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1).first().toBool(), true);
    FrmPacket again = versionRequest();
    QCOMPARE(int(cam.device->sendMsgSync(again, reply)), int(UvcDevice::ErrNone));
}

// A camera that answers every request only after its time-out: the late replies the host reads
// while it probes the camera do not make it responding, so the window's thread never waits for
// it again; a reply in time does.
void TestRequestQueue::lateReplyKeepsTheCameraSilent()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) { f.replyDelayMs = 2500; });
    FrmPacket first = versionRequest();
    QByteArray reply;
    QCOMPARE(int(cam.device->sendMsgSync(first, reply)), int(UvcDevice::ErrNoReply));
    QVERIFY(!cam.device->responding());
    QCOMPARE(cam.repliesRead(), 0);

    // Each probe is polled for while it waits: the polls read the replies to the first request
    // (written twice) as they come due, and the probes' own, all late.
    QElapsedTimer probing;
    probing.start();
    while (cam.repliesRead() < 3 && probing.elapsed() < 10000) {
        FrmPacket probe = versionRequest();
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(int(cam.device->sendMsgSync(probe, reply)), int(UvcDevice::ErrNoReply));
        QVERIFY2(timer.elapsed() < RequestQueue::kReplyWaitMs,
                 qPrintable(QString::number(timer.elapsed())));
        QTest::qWait(300);
        QVERIFY2(!cam.device->responding(), qPrintable(QString::number(cam.repliesRead())));
    }
    QVERIFY(cam.repliesRead() >= 3);

    // Mended: the replies still on their way come first, then a probe is answered in time.
    cam.camera->updateFaults([](sim::SimFaults& f) { f.replyDelayMs = 0; });
    const auto probeAnswered = [&] {
        FrmPacket probe = versionRequest();
        cam.device->sendMsgSync(probe, reply);
        return cam.device->responding();
    };
    QTRY_VERIFY_WITH_TIMEOUT(probeAnswered(), 10000);
    FrmPacket again = versionRequest();
    QCOMPARE(int(cam.device->sendMsgSync(again, reply)), int(UvcDevice::ErrNone));
}

// A camera whose status read stalls is not responding at once; it answers again only when its
// status reads again and it replies to the probe that follows.
void TestRequestQueue::failedStatusReadMarksCameraSilent()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.device->setSysType(UvcDevice::DevMainSys);
    cam.device->setDevInited(true);
    cam.camera->updateFaults([](sim::SimFaults& f) {
        sim::SimTransferFault stall;
        stall.count = SimCountedFault::always();
        f.transferFaults.append(stall);
    });
    CameraStatus out;
    QTest::ignoreMessage(QtCriticalMsg, "Invalid ret_val = -1");
    QVERIFY(!cam.device->getCameraStatus(out));
    QVERIFY(!cam.device->responding());

    // Two status periods later, still stalled: no probe was written meanwhile.
    const int written = cam.frameWrites().size();
    const auto statusReads = [&cam] {
        return cam.fx.requests(cam.camera->unitIds().extensionUnit, 6, UvcRequest::GetCur).size();
    };
    const int reads = statusReads();
    QTRY_VERIFY_WITH_TIMEOUT(statusReads() >= reads + 2, 6000);
    QCOMPARE(cam.frameWrites().size(), written);
    QVERIFY(!cam.device->responding());

    cam.camera->updateFaults([](sim::SimFaults& f) { f.transferFaults.clear(); });
    QTRY_VERIFY_WITH_TIMEOUT(cam.device->responding(), 5000);
    QCOMPARE(cam.frameWrites().size(), written + 1);
}

void TestRequestQueue::nonZeroResultGivesError6WithData()
{
    SimCameraConfig config;
    config.firmwareVersion = QStringLiteral("2.0.1.7");
    OpenCamera cam(config);
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) {
        f.forceResult = SimCountedFault::times(1);
        f.resultValue = 3;
    });

    FrmPacket pkt = versionRequest();
    QByteArray reply;
    QCOMPARE(int(cam.device->sendMsgSync(pkt, reply)), int(UvcDevice::ErrResultNotZero));
    QCOMPARE(reply.left(4).toHex(), QByteArray("07010002"));
    QCOMPARE(cam.frameWrites().size(), 1);
}

void TestRequestQueue::rejectedRepliesAreDropped_data()
{
    QTest::addColumn<SimCorruption>("corruption");
    QTest::addColumn<int>("replyVersion");
    QTest::addColumn<int>("level");  // QtMsgType of the log line, -1: dropped silently
    QTest::addColumn<QString>("message");

    QTest::newRow("bad crc16") << SimCorruption::Crc16 << 0 << int(QtCriticalMsg)
                               << "Msg check failed, ret_val = 5";
    QTest::newRow("bad crc8") << SimCorruption::Crc8 << 2 << int(QtCriticalMsg)
                              << "Msg check failed, ret_val = 4";
    QTest::newRow("bad length") << SimCorruption::Length << 0 << int(QtCriticalMsg)
                                << "Msg check failed, ret_val = 3";
    QTest::newRow("other receiver")
        << SimCorruption::Receiver << 0 << int(QtWarningMsg) << "Invalid receiver:.*";
    QTest::newRow("request from the camera") << SimCorruption::Request << 0 << int(QtWarningMsg)
                                             << "Req frame is not supported at present";
    QTest::newRow("bad sync") << SimCorruption::Sync << 0 << -1 << QString();
}

// A reply that fails a check is dropped without disturbing the queue: the sender's resend gets
// a good reply.
void TestRequestQueue::rejectedRepliesAreDropped()
{
    QFETCH(SimCorruption, corruption);
    QFETCH(int, replyVersion);
    QFETCH(int, level);
    QFETCH(QString, message);

    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->setReplyVersion(replyVersion));
    cam.camera->updateFaults([corruption](sim::SimFaults& f) {
        f.corruptReplies = SimCountedFault::times(1);
        f.corruption = corruption;
    });
    if (level >= 0)
        QTest::ignoreMessage(QtMsgType(level), QRegularExpression(message));

    FrmPacket pkt = versionRequest();
    QByteArray reply;
    QCOMPARE(int(cam.device->sendMsgSync(pkt, reply)), int(UvcDevice::ErrNone));
    QCOMPARE(cam.frameWrites().size(), 2);
}

void TestRequestQueue::namedSlotReplyRunsOnReceiverThread()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->setField(sim::SimField::RunState, 3));

    // A receiver living on a worker thread gets the reply there, not on the device thread.
    QThread worker;
    worker.start();
    Receiver onWorker;
    onWorker.moveToThread(&worker);
    Receiver onMain;

    FrmPacket first = runStatusQuery();
    FrmPacket second = runStatusQuery();
    QCOMPARE(int(cam.device->sendMsgSyncNonBlock(first, slotName("onDevStatusUpdate"), &onWorker)),
             0);
    QCOMPARE(int(cam.device->sendMsgSyncNonBlock(second, slotName("onDevStatusUpdate"), &onMain)),
             0);
    QTRY_COMPARE(onMain.statuses, QList<int>{3});
    QCOMPARE(onMain.deliveredOn.load(), QThread::currentThread());
    QTRY_COMPARE(onWorker.deliveredOn.load(), &worker);
    worker.quit();
    worker.wait();
    QCOMPARE(onWorker.statuses, QList<int>{3});
    QCOMPARE(cam.device->pendingFrames(), 0);
    QCOMPARE(cam.frameWrites().size(), 2);
}

// The slot gets the values of reply data bytes 30-37 that a blocking read of the same request
// returns.
void TestRequestQueue::aiStatusReachesItsSlot()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    FrmPacket blocking = ProtocolMsg::buildRequest(ProtocolMsg::kNodeAi, ProtocolMsg::kSetAi,
                                                   0x092);
    QByteArray data;
    QCOMPARE(int(cam.device->sendMsgSync(blocking, data)), 0);
    QVERIFY(data.size() >= 38);

    Receiver receiver;
    FrmPacket pkt = ProtocolMsg::buildRequest(ProtocolMsg::kNodeAi, ProtocolMsg::kSetAi, 0x092);
    QCOMPARE(int(cam.device->sendMsgSyncNonBlock(pkt, slotName("onAiStatusUpdate"), &receiver)), 0);
    QTRY_COMPARE(receiver.aiStatuses.size(), 1);
    float factor;
    std::memcpy(&factor, data.constData() + 33, 4);
    const auto mode = [](char raw) { return uint8_t(raw) >= 3 ? 0 : int(uint8_t(raw)); };
    const QVariantList expected{int(uint8_t(data[30])), int(uint8_t(data[31])), mode(data[32]),
                                mode(data[37]), double(factor)};
    QCOMPARE(receiver.aiStatuses.first(), expected);
    QVERIFY(factor >= 1.0f);
}

void TestRequestQueue::goneReceiverGetsNothing()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) { f.replyDelayMs = 100; });
    auto gone = std::make_unique<Receiver>();
    Receiver alive;
    FrmPacket a = runStatusQuery();
    FrmPacket b = runStatusQuery();
    QCOMPARE(int(cam.device->sendMsgSyncNonBlock(a, slotName("onDevStatusUpdate"), gone.get())), 0);
    QCOMPARE(int(cam.device->sendMsgSyncNonBlock(b, slotName("onDevStatusUpdate"), &alive)), 0);
    gone.reset();  // before its reply arrives
    QTRY_COMPARE(alive.statuses.size(), 1);
    QTRY_COMPARE(cam.device->pendingFrames(), 0);
    QCOMPARE(cam.camera->frameStats().repliesRead, 2);
}

// A run-status query answered with a failed result: the failure is logged, nothing is
// delivered and the query leaves the queue.
void TestRequestQueue::failedNamedSlotReplyIsLoggedNotDelivered()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) {
        f.forceResult = SimCountedFault::always();
        f.resultValue = 4;
    });
    Receiver receiver;
    FrmPacket pkt = runStatusQuery();
    QTest::ignoreMessage(QtCriticalMsg,
                         "Error response = 4 in cmd set Camera, cmd id SET_CAMERA_DEVSTATUS");
    QCOMPARE(int(cam.device->sendMsgSyncNonBlock(pkt, slotName("onDevStatusUpdate"), &receiver)),
             0);
    QTRY_COMPARE(cam.device->pendingFrames(), 0);
    QCoreApplication::processEvents();
    QVERIFY(receiver.statuses.isEmpty());
    QCOMPARE(cam.frameWrites().size(), 1);
}

// Only the three named-slot replies can be delivered; a reply to another command is logged.
void TestRequestQueue::namedSlotReplyOfOtherCommandIsLogged()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    Receiver receiver;
    FrmPacket pkt = versionRequest();
    QTest::ignoreMessage(QtCriticalMsg, "Unknown cmd set = 8");
    QCOMPARE(int(cam.device->sendMsgSyncNonBlock(pkt, slotName("onDevStatusUpdate"), &receiver)),
             0);
    QTRY_COMPARE(cam.device->pendingFrames(), 0);
    QCoreApplication::processEvents();
    QVERIFY(receiver.statuses.isEmpty());
}

void TestRequestQueue::unansweredNamedSlotQueryIsDropped()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::always(); });
    Receiver receiver;
    FrmPacket pkt = faceFocusQuery();
    QCOMPARE(int(cam.device->sendMsgSyncNonBlock(pkt, slotName("onDevStatusUpdate"), &receiver)),
             0);
    QCOMPARE(cam.device->pendingFrames(), 1);
    QTRY_COMPARE(cam.device->pendingFrames(), 0);
    // About 50 polls of selector 2 were made for it before it was given up.
    const int polls =
        cam.fx.requests(cam.camera->unitIds().extensionUnit, kFrameSelector, UvcRequest::GetCur)
            .size();
    QVERIFY2(polls >= 45 && polls <= 50, qPrintable(QString::number(polls)));
    QCOMPARE(cam.frameWrites().size(), 1);
    QVERIFY(receiver.statuses.isEmpty());
}

void TestRequestQueue::asyncFramesCarryConsecutiveSequenceNumbers()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    FrmPacket quiet = ProtocolMsg::buildRequest(ProtocolMsg::kNodeSystem, ProtocolMsg::kSetSystem,
                                                0x010);
    FrmPacket asking = quiet;
    QCOMPARE(int(cam.device->sendMsgAsync(quiet, false)), 0);
    QCOMPARE(int(cam.device->sendMsgAsync(asking, true)), 0);
    QTRY_COMPARE(cam.frameWrites().size(), 2);
    QTRY_COMPARE(cam.camera->receivedRequests().size(), 2);

    const QList<sim::SimFrame> frames = cam.camera->receivedRequests();
    QCOMPARE(int(frames[1].seq), (frames[0].seq + 1) & 0xFFFF);
    QCOMPARE(int(frames[0].flags), 0x10);
    QCOMPARE(int(frames[1].flags), 0x12);
    QCOMPARE(int(frames[0].sender), 0xE);
    QCOMPARE(int(frames[0].receiver), 8);
    // Fire-and-forget frames leave the queue when written.
    QCOMPARE(cam.device->pendingFrames(), 0);
}

// The counter belongs to the camera object, not to one opening of the interface.
void TestRequestQueue::sequenceGoesOnAfterReopen()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    FrmPacket first = versionRequest();
    QCOMPARE(int(cam.device->sendMsgAsync(first, false)), 0);
    QTRY_COMPARE(cam.camera->receivedRequests().size(), 1);
    cam.device->close();
    QCOMPARE(cam.device->open(), 0);
    FrmPacket second = versionRequest();
    QCOMPARE(int(cam.device->sendMsgAsync(second, false)), 0);
    QTRY_COMPARE(cam.camera->receivedRequests().size(), 2);

    const QList<sim::SimFrame> frames = cam.camera->receivedRequests();
    QCOMPARE(int(frames[0].seq), 0);
    QCOMPARE(int(frames[1].seq), 1);
}

void TestRequestQueue::oversizedFrameIsRefusedByEverySend()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray payload(49, 'x');  // 61 bytes with the header
    const FrmPacket big = ProtocolMsg::buildRequest(
        ProtocolMsg::kNodeSystem, ProtocolMsg::kSetSystem, 0x010,
        reinterpret_cast<const uint8_t*>(payload.constData()), payload.size());
    const QRegularExpression refused(QStringLiteral("Data len 61 > uvc max payload len 60"));
    Receiver receiver;
    QByteArray reply;

    FrmPacket pkt = big;
    QTest::ignoreMessage(QtWarningMsg, refused);
    QCOMPARE(int(cam.device->sendMsgSync(pkt, reply)), int(UvcDevice::ErrFrameTooLong));
    pkt = big;
    QTest::ignoreMessage(QtWarningMsg, refused);
    QCOMPARE(int(cam.device->sendMsgSyncNonBlock(pkt, slotName("onDevStatusUpdate"), &receiver)),
             int(UvcDevice::ErrFrameTooLong));
    pkt = big;
    QTest::ignoreMessage(QtWarningMsg, refused);
    QCOMPARE(int(cam.device->sendMsgAsync(pkt, false)), int(UvcDevice::ErrFrameTooLong));
    pkt = big;
    QTest::ignoreMessage(QtWarningMsg, refused);
    QCOMPARE(int(cam.device->sendMsgAsyncDirectly(pkt)), int(UvcDevice::ErrFrameTooLong));
    QCOMPARE(cam.device->pendingFrames(), 0);
    QTest::qWait(60);  // a few device-thread passes
    QVERIFY(cam.frameWrites().isEmpty());
}

void TestRequestQueue::netModeAndClosedCameraAreRefused()
{
    test::UvcSimFixture fx;
    const auto camera = fx.attach();
    QByteArray reply;

    UvcDevice net(fx.refOf(camera), UvcDevice::DevModeNet);
    QCOMPARE(net.open(), 0);
    QVERIFY(!net.isRunning() || net.wait(1000));
    FrmPacket pkt = versionRequest();
    QTest::ignoreMessage(QtCriticalMsg, "Net mode not supported");
    QCOMPARE(int(net.sendMsgSync(pkt, reply)), int(UvcDevice::ErrNetModeUnsupported));
    pkt = versionRequest();
    QTest::ignoreMessage(QtCriticalMsg, "Net mode not supported");
    QCOMPARE(int(net.sendMsgAsyncDirectly(pkt)), int(UvcDevice::ErrNetModeUnsupported));

    UvcDevice closed(fx.refOf(camera), UvcDevice::DevModeUvc);
    pkt = versionRequest();
    QTest::ignoreMessage(QtWarningMsg, "uvc device not open yet! ");
    QCOMPARE(int(closed.sendMsgAsync(pkt, false)), int(UvcDevice::ErrNotOpen));
    QCOMPARE(closed.open(), 0);
    closed.close();
    pkt = versionRequest();
    QTest::ignoreMessage(QtWarningMsg, "uvc device not open yet! ");
    QCOMPARE(int(closed.sendMsgSync(pkt, reply)), int(UvcDevice::ErrNotOpen));
    QVERIFY(fx.requests().isEmpty());
}

void TestRequestQueue::directWriteSendsSixtyBytesAtOnce()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    const uint8_t one = 1;
    FrmPacket pkt = ProtocolMsg::buildRequest(ProtocolMsg::kNodeCamera, ProtocolMsg::kSetSystem,
                                              0x001, &one, 1);
    QCOMPARE(int(cam.device->sendMsgAsyncDirectly(pkt)), 0);

    // Written from this thread before the call returned, not by the device thread.
    const QList<sim::SimTraceRecord> writes = cam.frameWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].data.size(), 60);
    const QByteArray head = writes[0].data.left(13);
    QCOMPARE(head.left(4).toHex(), QByteArray("aa000d12"));
    QCOMPARE(head.mid(9, 4).toHex(), QByteArray("e1800101"));
    QCOMPARE(writes[0].data.mid(13), QByteArray(47, '\0'));
    // The caller's record stays in host order.
    QCOMPARE(int(pkt.verLen), 13);
    QCOMPARE(int(pkt.cmd), 0x8001);
    QCOMPARE(int(uint8_t(head[4])) << 8 | uint8_t(head[5]), int(pkt.seq));
}

void TestRequestQueue::shortDirectWriteGivesError4()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) {
        sim::SimTransferFault shortWrite;
        shortWrite.target.unit = sim::SimTransferTarget::ExtensionUnit;
        shortWrite.target.selector = kFrameSelector;
        shortWrite.target.request = int(UvcRequest::SetCur);
        shortWrite.bytes = 30;
        shortWrite.count = SimCountedFault::times(1);
        f.transferFaults.append(shortWrite);
    });
    FrmPacket pkt = versionRequest();
    QTest::ignoreMessage(QtWarningMsg, "UVC_SET failed, expected len 60 != sended len 30, retry");
    QCOMPARE(int(cam.device->sendMsgAsyncDirectly(pkt)), int(UvcDevice::ErrDirectWriteIncomplete));
    QCOMPARE(cam.frameWrites().size(), 1);  // no second attempt
}

void TestRequestQueue::upgradeModeHoldsQueuedFrames()
{
    // Opened in upgrade mode: no pass of the device thread has begun in another mode, whose
    // requests could still come after the switch however long the test waited for them.
    OpenCamera cam({}, UvcDevice::DevModeUpgrade);
    QVERIFY(cam.ok);
    cam.device->setSysType(UvcDevice::DevMainSys);
    cam.fx.backend->bus().trace().clear();

    FrmPacket a = versionRequest();
    FrmPacket b = versionRequest();
    QCOMPARE(int(cam.device->sendMsgAsync(a, false)), 0);
    QCOMPARE(int(cam.device->sendMsgAsync(b, false)), 0);
    QTest::qWait(200);                     // ten passes' worth of time
    QVERIFY(cam.fx.requests().isEmpty());  // no write, no poll, no status read
    QCOMPARE(cam.device->pendingFrames(), 2);

    cam.device->setDevMode(UvcDevice::DevModeUvc);
    QTRY_COMPARE_WITH_TIMEOUT(cam.frameWrites().size(), 2, 10000);
    QCOMPARE(cam.device->pendingFrames(), 0);
}

void TestRequestQueue::closeWakesBlockedSender()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) { f.dropReplies = SimCountedFault::always(); });

    RequestFromAnotherThread sender(*cam.device);
    QTRY_COMPARE(cam.frameWrites().size(), 1);
    cam.device->close();
    sender.join();
    QCOMPARE(sender.result.load(), int(UvcDevice::ErrNotOpen));
    QVERIFY2(sender.waitedMs < 900, qPrintable(QString::number(sender.waitedMs)));
}

void TestRequestQueue::statusIsReadEvery100Passes()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->setField(sim::SimField::Hdr, 1));
    test::QueuedSignalSpy updates(cam.device.get(), &UvcDevice::devStateUpdate);
    cam.device->setStatusUpdateEnabled(true);
    cam.device->setSysType(UvcDevice::DevMainSys);

    QTRY_VERIFY_WITH_TIMEOUT(updates.size() >= 2, 6000);
    const CameraStatus status = updates.first().first().value<CameraStatus>();
    const QByteArray record = cam.camera->statusRecord();
    QCOMPARE(record.size(), 60);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(status.bytes), 62).toHex(),
             (record + QByteArray(2, '\0')).toHex());
    QCOMPARE(cam.device->lastCameraStatus(), status);

    // Reads of selector 6 come about 100 passes of 20 ms apart.
    const QList<sim::SimTraceRecord> reads = cam.fx.requests(cam.camera->unitIds().extensionUnit, 6,
                                                             UvcRequest::GetCur);
    QVERIFY(reads.size() >= 2);
    const qint64 gap = reads[1].tMs - reads[0].tMs;
    QVERIFY2(gap >= 1900, qPrintable(QString::number(gap)));
}

void TestRequestQueue::statusPollCanBePostponed()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    test::QueuedSignalSpy updates(cam.device.get(), &UvcDevice::devStateUpdate);
    cam.device->setStatusPollCount(99);  // next pass reads
    cam.device->setSysType(UvcDevice::DevMainSys);
    // Not selected: the record is cached but not published.
    QTRY_VERIFY(cam.device->lastCameraStatus() != CameraStatus());
    updates.flush();
    QVERIFY(updates.isEmpty());

    // After a sleep request the user interface postpones the next read by 250 passes of at
    // least 20 ms each.
    QElapsedTimer postponed;
    postponed.start();
    cam.device->setStatusPollCount(-150);
    const int before = cam.device->statusPollCount();
    QVERIFY(before <= -149);
    const auto reads = [&cam] {
        return cam.fx.requests(cam.camera->unitIds().extensionUnit, 6, UvcRequest::GetCur).size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(reads(), 2, 10000);
    QVERIFY2(postponed.elapsed() >= 4900, qPrintable(QString::number(postponed.elapsed())));
}

void TestRequestQueue::statusReadGuardsAndShortRead()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    CameraStatus out;
    out.bytes[0] = 0x5A;
    QTest::ignoreMessage(QtWarningMsg, "Only supported in main sys");
    QVERIFY(!cam.device->getCameraStatus(out));

    cam.device->setSysType(UvcDevice::DevMainSys);
    cam.camera->updateFaults([](sim::SimFaults& f) {
        sim::SimTransferFault shortRead;
        shortRead.target.unit = sim::SimTransferTarget::ExtensionUnit;
        shortRead.target.selector = 6;
        shortRead.bytes = 30;
        shortRead.count = SimCountedFault::times(1);
        f.transferFaults.append(shortRead);
    });
    QTest::ignoreMessage(QtCriticalMsg, "Invalid ret_val = 30");
    QVERIFY(!cam.device->getCameraStatus(out));
    QCOMPARE(int(out.bytes[0]), 0x5A);  // untouched
    QVERIFY(cam.device->getCameraStatus(out));
    QCOMPARE(int(out.bytes[60]), 0);
}

QTEST_GUILESS_MAIN(TestRequestQueue)
#include "tst_requestqueue.moc"
