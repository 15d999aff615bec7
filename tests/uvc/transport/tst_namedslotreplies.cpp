// Replies of non-blocking queries become calls of a slot named by the caller, made on the
// receiver's own thread, and never reach a receiver that is gone.
#include "tests/uvc/ReplyReceiver.h"
#include "uvc/transport/NamedSlotReplies.h"
#include "uvc/transport/ReplySlotRelay.h"

#include <QtTest>

#include <cstring>
#include <memory>

using vexa::pc::NamedSlotReplies;
using vexa::pc::ReplySlotRelay;

namespace {

using Receiver = vexa::pc::test::ReplyReceiver;

// A checked response frame as the queue hands it over: header words in host order, result byte
// at 12, response data from 13.
QByteArray response(int cmd, int result, const QByteArray& data)
{
    QByteArray frame(13, '\0');
    const uint16_t length = uint16_t(13 + data.size());
    const uint16_t command = uint16_t(cmd);
    frame[0] = char(0xAA);
    std::memcpy(frame.data() + 1, &length, 2);
    frame[3] = 0x01;
    frame[9] = char(0x1E);
    std::memcpy(frame.data() + 10, &command, 2);
    frame[12] = char(result);
    return frame + data;
}

bool deliver(const QByteArray& frame, ReplySlotRelay* relay)
{
    const bool delivered = NamedSlotReplies::deliver(
        reinterpret_cast<const uint8_t*>(frame.constData()), frame.size(), *relay);
    if (!delivered)
        relay->drop();
    return delivered;
}

// AI status data: bytes 30 target, 31 zoom, 32 mode, 33-36 factor (float32 LE), 37 portrait mode.
QByteArray aiData(int target, int zoom, int mode, const QByteArray& factorLe, int modeVertical)
{
    QByteArray data(40, char(0x77));
    data[30] = char(target);
    data[31] = char(zoom);
    data[32] = char(mode);
    data.replace(33, 4, factorLe);
    data[37] = char(modeVertical);
    return data;
}

}  // namespace

class TestNamedSlotReplies : public QObject
{
    Q_OBJECT

private slots:
    // A relay ends with deleteLater(): none may outlive the test that made it.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void runStatusAndFaceFocusGiveByteZero_data();
    void runStatusAndFaceFocusGiveByteZero();
    void aiStatusAppliesTheTrackingModeRule_data();
    void aiStatusAppliesTheTrackingModeRule();
    void refusedReplies_data();
    void refusedReplies();
    void deliveredOnTheReceiverThread();
    void goneReceiverReceivesNothing();
    void missingSlotIsReported();
};

void TestNamedSlotReplies::runStatusAndFaceFocusGiveByteZero_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("value");
    QTest::newRow("run status asleep") << 0x13C2 << QByteArray("\x03\x09", 2) << 3;
    QTest::newRow("run status privacy") << 0x13C2 << QByteArray("\x04", 1) << 4;
    QTest::newRow("face focus on") << 0x11D2 << QByteArray("\x01", 1) << 1;
    QTest::newRow("byte read unsigned") << 0x11D2 << QByteArray("\xff", 1) << 255;
}

void TestNamedSlotReplies::runStatusAndFaceFocusGiveByteZero()
{
    QFETCH(int, cmd);
    QFETCH(QByteArray, data);
    QFETCH(int, value);
    Receiver receiver;
    QVERIFY(deliver(response(cmd, 0, data),
                    new ReplySlotRelay(&receiver, QStringLiteral("onDevStatusUpdate"))));
    QVERIFY(receiver.statuses.isEmpty());  // queued, not called from the delivering thread
    QTRY_COMPARE(receiver.statuses, QList<int>{value});
}

void TestNamedSlotReplies::aiStatusAppliesTheTrackingModeRule_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QVariantList>("values");
    const QByteArray f2_5 = QByteArray::fromHex("00002040");  // 2.5f
    const QByteArray f1_0 = QByteArray::fromHex("0000803f");  // 1.0f
    QTest::newRow("mode 7 becomes 0, portrait 2 stays")
        << aiData(1, 0, 7, f2_5, 2) << QVariantList{1, 0, 0, 2, 2.5};
    QTest::newRow("both in range") << aiData(0, 1, 1, f1_0, 0) << QVariantList{0, 1, 1, 0, 1.0};
    QTest::newRow("portrait 3 becomes 0")
        << aiData(1, 1, 2, f1_0, 3) << QVariantList{1, 1, 2, 0, 1.0};
}

void TestNamedSlotReplies::aiStatusAppliesTheTrackingModeRule()
{
    QFETCH(QByteArray, data);
    QFETCH(QVariantList, values);
    Receiver receiver;
    QVERIFY(deliver(response(0x3092, 0, data),
                    new ReplySlotRelay(&receiver, QStringLiteral("onAiStatusUpdate"))));
    QTRY_COMPARE(receiver.aiStatuses.size(), 1);
    QCOMPARE(receiver.aiStatuses.first(), values);
}

void TestNamedSlotReplies::refusedReplies_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("message");
    QTest::newRow("failed run status")
        << response(0x13C2, 2, QByteArray(1, '\1'))
        << "Error response = 2 in cmd set Camera, cmd id SET_CAMERA_DEVSTATUS";
    QTest::newRow("failed face focus")
        << response(0x11D2, 5, QByteArray(1, '\1'))
        << "Error response = 5 in cmd set Camera, cmd id GET_CAMERA_FACEFOCUS";
    QTest::newRow("failed ai status")
        << response(0x3092, 1, aiData(0, 0, 0, QByteArray(4, '\0'), 0))
        << "Error response = 1 in cmd set AI, cmd id AI_FETCH_SHORT_STATUS";
    QTest::newRow("unknown camera command")
        << response(0x1123, 0, QByteArray(1, '\1')) << "Unknown cmd id = 123 in Camera cmd set";
    QTest::newRow("unknown ai command")
        << response(0x3093, 0, QByteArray(1, '\1')) << "Unknown cmd id = 93 in AI cmd set";
    QTest::newRow("unknown set") << response(0x2001, 0, QByteArray(6, '\1'))
                                 << "Unknown cmd set = 2";
    QTest::newRow("run status without data")
        << response(0x13C2, 0, QByteArray())
        << "Reply too short in cmd set Camera, cmd id SET_CAMERA_DEVSTATUS: data length 0";
    QTest::newRow("ai status cut before byte 37")
        << response(0x3092, 0, aiData(0, 0, 0, QByteArray(4, '\0'), 0).left(37))
        << "Reply too short in cmd set AI, cmd id AI_FETCH_SHORT_STATUS: data length 37";
}

void TestNamedSlotReplies::refusedReplies()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, message);
    Receiver receiver;
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    QVERIFY(!deliver(frame, new ReplySlotRelay(&receiver, QStringLiteral("onDevStatusUpdate"))));
    QTest::qWait(20);
    QVERIFY(receiver.statuses.isEmpty());
}

void TestNamedSlotReplies::deliveredOnTheReceiverThread()
{
    QThread worker;
    worker.start();
    Receiver receiver;
    receiver.moveToThread(&worker);
    // Delivered from yet another thread, as the device thread does.
    QThread* device = QThread::create([&receiver] {
        deliver(response(0x13C2, 0, QByteArray(1, '\1')),
                new ReplySlotRelay(&receiver, QStringLiteral("onDevStatusUpdate")));
    });
    device->start();
    device->wait();
    delete device;
    // The list is the worker's until it has finished; the atomic says when the slot ran.
    QTRY_VERIFY(receiver.deliveredOn.load() != nullptr);
    worker.quit();
    worker.wait();
    QCOMPARE(receiver.deliveredOn.load(), &worker);
    QCOMPARE(receiver.statuses, QList<int>{1});
}

void TestNamedSlotReplies::goneReceiverReceivesNothing()
{
    auto receiver = std::make_unique<Receiver>();
    QPointer<ReplySlotRelay> relay = new ReplySlotRelay(receiver.get(),
                                                        QStringLiteral("onDevStatusUpdate"));
    QVERIFY(deliver(response(0x13C2, 0, QByteArray(1, '\1')), relay));
    receiver.reset();             // before the queued delivery runs
    QTRY_VERIFY(relay.isNull());  // the relay ran and went away without calling anything
}

void TestNamedSlotReplies::missingSlotIsReported()
{
    Receiver receiver;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No slot .*onNothing"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("QMetaObject::invokeMethod: No such method.*"));
    QPointer<ReplySlotRelay> relay = new ReplySlotRelay(&receiver, QStringLiteral("onNothing"));
    QVERIFY(deliver(response(0x13C2, 0, QByteArray(1, '\1')), relay));
    QTRY_VERIFY(relay.isNull());
}

QTEST_GUILESS_MAIN(TestNamedSlotReplies)
#include "tst_namedslotreplies.moc"
