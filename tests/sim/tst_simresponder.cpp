#include "SimTestSupport.h"
#include "sim/control/SimControlInterpreter.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::platform::UvcRequest;
using vexa::pc::sim::test::SimFixture;

namespace {

// The version request of the tables, seq 1, asking for a reply.
const QByteArray kVersionRequest = QByteArray::fromHex("aa000c12000143e400e88010");
const QByteArray kVersionReply = QByteArray::fromHex("aa001101000153b4008e8010000f080301");

QByteArray padded(const QByteArray& frame)
{
    return frame.leftJustified(60, '\0');
}

// A version request with sequence number `seq`: encoded by the camera's own codec, which the
// codec test checks against independently computed bytes.
QByteArray versionRequest(uint16_t seq, uint8_t flags = 0x12)
{
    SimFrame frame;
    frame.flags = flags;
    frame.seq = seq;
    frame.sender = 0xE;
    frame.receiver = 8;
    frame.command = 0x8010;
    return padded(SimFrameCodec::encode(frame));
}

uint16_t seqOf(const QByteArray& reply)
{
    return uint16_t((uint8_t(reply.at(4)) << 8) | uint8_t(reply.at(5)));
}

}  // namespace

// Expected bytes come from tests/sim/make_expected.py.
class TestSimResponder : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        QTest::addColumn<QByteArray>("transfer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("v0 version request")
            << QByteArray::fromHex("aa000c12000143e400e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << true << QByteArray::fromHex("aa001101000153b4008e8010000f080301");
        QTest::newRow("no reply wanted")
            << QByteArray::fromHex("aa000c10000223ce00e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << true << QByteArray::fromHex("");
        QTest::newRow("v2 request, crc8 walk uses entry 0x47 (seq 0x0020)")
            << QByteArray::fromHex("aa200c120020a5519be88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << true << QByteArray::fromHex("aa00110100202fc8008e8010000f080301");
        QTest::newRow("v2 wrong crc8")
            << QByteArray::fromHex("aa200c12002059509ae88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << false << QByteArray::fromHex("");
        QTest::newRow("wrong crc16")
            << QByteArray::fromHex("aa000c12000143e500e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << false << QByteArray::fromHex("");
        QTest::newRow("wrong sync")
            << QByteArray::fromHex("ab000c12000143e400e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << false << QByteArray::fromHex("");
        QTest::newRow("declared length 11")
            << QByteArray::fromHex("aa000b12000143e400e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << false << QByteArray::fromHex("");
        QTest::newRow("declared length 61")
            << QByteArray::fromHex("aa003d12000143e400e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << false << QByteArray::fromHex("");
        QTest::newRow("sender not the host")
            << QByteArray::fromHex("aa000c120003b0c700188010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << false << QByteArray::fromHex("");
        QTest::newRow("receiver no module")
            << QByteArray::fromHex("aa000c120004802000e58010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << false << QByteArray::fromHex("");
        QTest::newRow("response flag set")
            << QByteArray::fromHex("aa000c13000513ac00e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << false << QByteArray::fromHex("");
        QTest::newRow("unknown command")
            << QByteArray::fromHex("aa000c120006ffd600e88fff000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << true << QByteArray::fromHex("aa000d0100060f14008e8fff01");
        QTest::newRow("identity asked of the AI module")
            << QByteArray::fromHex("aa000c12000781f300e38010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << true << QByteArray::fromHex("aa000d010007308f003e801001");
    }

    // A frame is carried out when it passes every check; a reply is queued only when asked for.
    void requests()
    {
        QFETCH(QByteArray, transfer);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, reply);
        SimFixture sim;
        QCOMPARE(sim.set(sim.xu(), 2, transfer, 60), 60);  // the transfer itself always completes
        QCOMPARE(sim.camera->frameStats().accepted, accepted ? 1 : 0);
        QCOMPARE(sim.camera->receivedRequests().size(), accepted ? 1 : 0);
        QCOMPARE(sim.get(UvcRequest::GetCur, sim.xu(), 2, 60).toHex(), padded(reply).toHex());
        QCOMPARE(sim.camera->pendingReplies(), 0);
    }

    void rejectionsAreCountedByReason()
    {
        SimFixture sim;
        QByteArray bad = padded(kVersionRequest);
        bad[0] = char(0x55);
        sim.set(sim.xu(), 2, bad, 60);
        bad = padded(kVersionRequest);
        bad[7] = char(bad[7] ^ 1);
        sim.set(sim.xu(), 2, bad, 60);
        sim.set(sim.xu(), 2, versionRequest(9, 0x13), 60);
        const SimFrameStats stats = sim.camera->frameStats();
        QCOMPARE(stats.badSync, 1);
        QCOMPARE(stats.badCrc16, 1);
        QCOMPARE(stats.notRequest, 1);
        QCOMPARE(stats.accepted, 0);
    }

    void oneReplyPerRead()
    {
        SimFixture sim;
        for (uint16_t seq : {10, 11, 12})
            sim.set(sim.xu(), 2, versionRequest(seq), 60);
        QCOMPARE(sim.camera->pendingReplies(), 3);
        for (uint16_t seq : {10, 11, 12})
            QCOMPARE(seqOf(sim.get(UvcRequest::GetCur, sim.xu(), 2, 60)), seq);
        QCOMPARE(sim.get(UvcRequest::GetCur, sim.xu(), 2, 60), QByteArray(60, '\0'));
        QCOMPARE(sim.camera->frameStats().repliesRead, 3);
    }

    void fullReplyBufferLosesTheOldest()
    {
        SimFixture sim;
        for (uint16_t seq = 1; seq <= SimResponder::kMaxQueuedReplies + 1; ++seq)
            sim.set(sim.xu(), 2, versionRequest(seq), 60);
        QCOMPARE(seqOf(sim.get(UvcRequest::GetCur, sim.xu(), 2, 60)), uint16_t(2));
    }

    void versionTwoReplies()
    {
        SimFixture sim;
        QVERIFY(sim.camera->setReplyVersion(2));
        QVERIFY(!sim.camera->setReplyVersion(1));
        // seq 0x0011: the reply's header CRC-8 walk goes through the table's entry 0x47
        const QByteArray reply = sim.exchange(versionRequest(0x0011));
        QCOMPARE(reply.toHex(),
                 padded(QByteArray::fromHex("aa201101001144e01f8e8010000f080301")).toHex());
    }

    void damagedReplies_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("corrupt kind=crc16")
            << "corrupt kind=crc16" << QByteArray::fromHex("aa001101000153b5008e8010000f080301");
        QTest::newRow("corrupt kind=crc8")
            << "corrupt kind=crc8" << QByteArray::fromHex("aa001101000153b4018e8010000f080301");
        QTest::newRow("corrupt kind=length")
            << "corrupt kind=length" << QByteArray::fromHex("aa003d01000153b4008e8010000f080301");
        QTest::newRow("corrupt kind=sync")
            << "corrupt kind=sync" << QByteArray::fromHex("55001101000153b4008e8010000f080301");
        QTest::newRow("corrupt kind=receiver")
            << "corrupt kind=receiver" << QByteArray::fromHex("aa001101000113f400818010000f080301");
        QTest::newRow("corrupt kind=request")
            << "corrupt kind=request" << QByteArray::fromHex("aa001110000142a5008e8010000f080301");
        QTest::newRow("result value=3")
            << "result value=3" << QByteArray::fromHex("aa001101000153f0008e8010030f080301");
        QTest::newRow("short") << "short"
                               << QByteArray::fromHex("aa0010010001b46f008e8010000f0803");
        QTest::newRow("short bytes=4")
            << "short bytes=4" << QByteArray::fromHex("aa000d0100011ae8008e801000");
        QTest::newRow("fail cmd=get_version result=5")
            << "fail cmd=get_version result=5" << QByteArray::fromHex("aa000d0100011928008e801005");
        QTest::newRow("fail cmd=get_uuid")
            << "fail cmd=get_uuid" << QByteArray::fromHex("aa001101000153b4008e8010000f080301");
    }

    // Each reply fault strikes the next reply, once with count=1, and then lets replies be.
    void damagedReplies()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, reply);
        SimFixture sim;
        SimControlInterpreter control(sim.backend->bus());
        QCOMPARE(control.execute(QStringLiteral("fault %1 count=1").arg(fault)),
                 QStringLiteral("ok"));
        QCOMPARE(sim.exchange(padded(kVersionRequest)).toHex(), padded(reply).toHex());
        QCOMPARE(sim.exchange(padded(kVersionRequest)).toHex(), padded(kVersionReply).toHex());
    }

    void droppedReplies()
    {
        SimFixture sim;
        sim.camera->updateFaults([](SimFaults& f) { f.dropReplies = SimCountedFault::times(1); });
        QCOMPARE(sim.exchange(versionRequest(1)), QByteArray(60, '\0'));
        QCOMPARE(seqOf(sim.exchange(versionRequest(1))), uint16_t(1));  // the resend is answered
        sim.camera->updateFaults([](SimFaults& f) { f.dropReplies = SimCountedFault::always(); });
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sim.exchange(versionRequest(2)), QByteArray(60, '\0'));
        QCOMPARE(sim.camera->frameStats().accepted,
                 5);  // dropped replies' requests were still carried out
        sim.camera->clearFaults();
        QCOMPARE(seqOf(sim.exchange(versionRequest(3))), uint16_t(3));
    }

    void delayedReplies()
    {
        SimFixture sim;
        sim.camera->updateFaults([](SimFaults& f) { f.replyDelayMs = 150; });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sim.exchange(versionRequest(4)), QByteArray(60, '\0'));
        QByteArray reply;
        auto poll = [&] {
            const QByteArray read = sim.get(UvcRequest::GetCur, sim.xu(), 2, 60);
            if (read != QByteArray(60, '\0'))
                reply = read;
            return !reply.isEmpty();
        };
        QTRY_VERIFY(poll());
        QVERIFY(clock.elapsed() >= 150);
        QCOMPARE(seqOf(reply), uint16_t(4));
    }

    void transferFaultsOnTheFrameSelector()
    {
        SimFixture sim;
        sim.camera->updateFaults([](SimFaults& f) {
            f.transferFaults.append({{SimTransferTarget::ExtensionUnit, 2, int(UvcRequest::SetCur)},
                                     -1,
                                     SimCountedFault::times(1)});
            f.transferFaults.append({{SimTransferTarget::ExtensionUnit, 2, int(UvcRequest::GetCur)},
                                     12,
                                     SimCountedFault::times(1)});
        });
        QCOMPARE(sim.set(sim.xu(), 2, versionRequest(5), 60), -1);  // stalled: never carried out
        QCOMPARE(sim.camera->frameStats().accepted, 0);
        QCOMPARE(sim.set(sim.xu(), 2, versionRequest(6), 60), 60);
        int moved = 0;
        const QByteArray head = sim.get(UvcRequest::GetCur, sim.xu(), 2, 60, &moved);
        QCOMPARE(moved, 12);
        QCOMPARE(seqOf(head), uint16_t(6));
        QCOMPARE(sim.camera->pendingReplies(), 0);  // the cut-short read still took the reply
    }

    void identity_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("vuro 0x8060")
            << "vuro"
            << QByteArray::fromHex("aa000c120100ab3400e88060000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex(
                   "aa00250101000fb1008e80600082bbbb2751c5ec9dbd41b4257a1847b33417dc42f7f77a43");
        QTest::newRow("vuro 0x8010")
            << "vuro"
            << QByteArray::fromHex("aa000c1201018f2500e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa0011010101d2b6008e8010000f080301");
        QTest::newRow("vuro 0x8065")
            << "vuro"
            << QByteArray::fromHex("aa000c12010268d700e88065000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa002f0101022b2c008e806500020002000f08030182bbbb2751c5ec9dbd41b"
                                   "4257a1847b33417dc42f7f77a430101");
        QTest::newRow("vuro 0x8063")
            << "vuro"
            << QByteArray::fromHex("aa000c120103aa4700e88063000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa001b010103e9ae008e8063004b56555230333336353932383936");
        QTest::newRow("vuro4k 0x8060")
            << "vuro4k"
            << QByteArray::fromHex("aa000c120100ab3400e88060000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex(
                   "aa00250101002ba9008e8060000737a4b16d172f04507e82b5f689414318fdf79db18cd18c");
        QTest::newRow("vuro4k 0x8010")
            << "vuro4k"
            << QByteArray::fromHex("aa000c1201018f2500e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa0011010101e032008e8010001f040002");
        QTest::newRow("vuro4k 0x8065")
            << "vuro4k"
            << QByteArray::fromHex("aa000c12010268d700e88065000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa002f010102bb7f008e806500020005001f0400020737a4b16d172f04507e8"
                                   "2b5f689414318fdf79db18cd18c0102");
        QTest::newRow("vuro4k 0x8063")
            << "vuro4k"
            << QByteArray::fromHex("aa000c120103aa4700e88063000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa001b010103604e008e8063004b56553430333336353932383936");
        QTest::newRow("sela 0x8060")
            << "sela"
            << QByteArray::fromHex("aa000c120100ab3400e88060000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex(
                   "aa0025010100018b008e8060007eb0f2cf3f36b52dec10a35c67dff656488e413bda519ec3");
        QTest::newRow("sela 0x8010")
            << "sela"
            << QByteArray::fromHex("aa000c1201018f2500e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa0011010101f9d6008e80100009060101");
        QTest::newRow("sela 0x8065")
            << "sela"
            << QByteArray::fromHex("aa000c12010268d700e88065000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa002f010102633c008e80650004000400090601017eb0f2cf3f36b52dec10a"
                                   "35c67dff656488e413bda519ec30101");
        QTest::newRow("sela 0x8063")
            << "sela"
            << QByteArray::fromHex("aa000c120103aa4700e88063000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa001b0101033b03008e8063004b53454c30333336353932383936");
        QTest::newRow("sela4k 0x8060")
            << "sela4k"
            << QByteArray::fromHex("aa000c120100ab3400e88060000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex(
                   "aa00250101008fb5008e8060009666a56ca50e328b566009ef183357dfd84992149470e096");
        QTest::newRow("sela4k 0x8010")
            << "sela4k"
            << QByteArray::fromHex("aa000c1201018f2500e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa00110101012175008e80100003000102");
        QTest::newRow("sela4k 0x8065")
            << "sela4k"
            << QByteArray::fromHex("aa000c12010268d700e88065000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa002f010102a960008e80650004000500030001029666a56ca50e328b56600"
                                   "9ef183357dfd84992149470e0960102");
        QTest::newRow("sela4k 0x8063")
            << "sela4k"
            << QByteArray::fromHex("aa000c120103aa4700e88063000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa001b0101039a83008e8063004b53453430333336353932383936");
        QTest::newRow("unknown 0x8060")
            << "unknown"
            << QByteArray::fromHex("aa000c120100ab3400e88060000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex(
                   "aa0025010100f676008e806000f4ca5c33cfa27f6e7819bb24b7f499c386d8d610cc1fd4a7");
        QTest::newRow("unknown 0x8010")
            << "unknown"
            << QByteArray::fromHex("aa000c1201018f2500e88010000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa001101010198f2008e80100001000900");
        QTest::newRow("unknown 0x8065")
            << "unknown"
            << QByteArray::fromHex("aa000c12010268d700e88065000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa002f0101028426008e8065000201060101000900f4ca5c33cfa27f6e7819b"
                                   "b24b7f499c386d8d610cc1fd4a70103");
        QTest::newRow("unknown 0x8063")
            << "unknown"
            << QByteArray::fromHex("aa000c120103aa4700e88063000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa001b01010352f5008e8063004b554e4b30333336353932383936");
    }

    // The four identity commands of every model, at location 0x14100000 with the default serial.
    void identity()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        SimCameraConfig config;
        config.model = model;
        SimFixture sim(config);
        QCOMPARE(sim.exchange(request).toHex(), padded(reply).toHex());
    }

    void configuredIdentity()
    {
        SimCameraConfig config;
        config.serial = QStringLiteral("SHORT");
        config.firmwareVersion = QStringLiteral("1.3.10.0");
        SimFixture sim(config);
        // get_serial (0x8063): NUL-padded to 14 bytes
        QCOMPARE(sim.exchange(padded(QByteArray::fromHex("aa000c120103aa4700e88063")))
                     .mid(12, 15)
                     .toHex(),
                 QByteArray("0053484f525400000000000000000000").left(30));
        // get_version (0x8010): 1.3.10.0 -> 00 0a 03 01
        QCOMPARE(sim.exchange(padded(QByteArray::fromHex("aa000c1201018f2500e88010")))
                     .mid(12, 5)
                     .toHex(),
                 QByteArray("00000a0301"));
    }
};

QTEST_GUILESS_MAIN(TestSimResponder)
#include "tst_simresponder.moc"
