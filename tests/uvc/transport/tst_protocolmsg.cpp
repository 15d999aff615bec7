// Frame codec: expected bytes come from tests/uvc/frame_vectors.py, which builds the frames
// from the wire description with its own CRC code.
#include "uvc/transport/ProtocolMsg.h"

#include <QtTest>

#include <cstring>

using vexa::pc::ProtocolMsg;
using FrmPacket = ProtocolMsg::FrmPacket;

namespace {

QByteArray wireBytes(const FrmPacket& pkt, int length)
{
    return QByteArray(reinterpret_cast<const char*>(&pkt), length);
}

}  // namespace

class TestProtocolMsg : public QObject
{
    Q_OBJECT

private slots:
    void encodesHeaderForSend_data();
    void encodesHeaderForSend();
    void buildRequestFillsHostOrderHeader();
    void sequenceWrapsAfter65536Sends();
    void checksReceivedFrame_data();
    void checksReceivedFrame();
    void validFrameTurnsHeaderIntoHostOrder();
};

void TestProtocolMsg::encodesHeaderForSend_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("seq");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("wire");

    QByteArray payload48;
    for (int i = 1; i <= 48; ++i)
        payload48.append(char(i));

    QTest::newRow("v0 header only") << 0 << 0x12 << 0x0000 << 0xE8 << 0x8060 << QByteArray()
                                    << QByteArray::fromHex("aa000c12000067f500e88060");
    QTest::newRow("v0 one payload byte, crc16 over 13 bytes")
        << 0 << 0x12 << 0x1234 << 0xE1 << 0x8001 << QByteArray("\x01", 1)
        << QByteArray::fromHex("aa000d1212348fde00e1800101");
    QTest::newRow("v0 60 bytes, seq 0xffff")
        << 0 << 0x10 << 0xFFFF << 0xE3 << 0x3092 << payload48
        << QByteArray::fromHex("aa003c10ffff6d1700e330920102030405060708090a0b0c0d0e0f101112131415"
                               "161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f30");
    // The CRC-8 walk of this header indexes table entry 71: the stored table gives 0x1f where
    // a generated polynomial-0x07 table would give 0x0c.
    QTest::newRow("v2 crc8 through entry 71")
        << 2 << 0x12 << 0x002C << 0xE8 << 0x8065 << QByteArray("\x05\x06", 2)
        << QByteArray::fromHex("aa200e12002caf231fe880650506");
}

void TestProtocolMsg::encodesHeaderForSend()
{
    QFETCH(int, version);
    QFETCH(int, flags);
    QFETCH(int, seq);
    QFETCH(int, route);
    QFETCH(int, cmd);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, wire);

    FrmPacket pkt;
    pkt.sync = 0xAA;
    pkt.verLen = quint16((version << 12) | (12 + payload.size()));
    pkt.flags = quint8(flags);
    pkt.seq = quint16(seq);
    pkt.crc16 = 0xBEEF;  // stale values must not leak into the checksums
    pkt.crc8 = 0x77;
    pkt.route = quint8(route);
    pkt.cmd = quint16(cmd);
    std::memcpy(pkt.payload, payload.constData(), size_t(payload.size()));

    ProtocolMsg msg;
    msg.frmHeaderProcessForSend(pkt);
    QCOMPARE(wireBytes(pkt, wire.size()).toHex(), wire.toHex());
}

void TestProtocolMsg::buildRequestFillsHostOrderHeader()
{
    const uint8_t payload[2] = {0x00, 0x01};
    const FrmPacket pkt = ProtocolMsg::buildRequest(ProtocolMsg::kNodeAi, ProtocolMsg::kSetAi,
                                                    0x051, payload, 2);
    QCOMPARE(int(pkt.sync), 0xAA);
    QCOMPARE(int(pkt.verLen), 14);
    QCOMPARE(int(pkt.flags), 0x12);
    QCOMPARE(int(pkt.route), 0xE3);
    QCOMPARE(int(pkt.cmd), 0x3051);
    QCOMPARE(int(pkt.payload[1]), 1);
    QCOMPARE(ProtocolMsg::frameLength(pkt), 14);

    // A payload longer than the protocol allows keeps a length the send path refuses, never
    // one that wrapped back into range.
    const QByteArray huge(5000, 'x');
    const FrmPacket big = ProtocolMsg::buildRequest(
        ProtocolMsg::kNodeSystem, ProtocolMsg::kSetSystem, 0x001,
        reinterpret_cast<const uint8_t*>(huge.constData()), huge.size());
    QVERIFY(ProtocolMsg::frameLength(big) > ProtocolMsg::kMaxFrameSize);
}

void TestProtocolMsg::sequenceWrapsAfter65536Sends()
{
    ProtocolMsg msg;
    QCOMPARE(int(msg.takeSeq()), 0);
    QCOMPARE(int(msg.takeSeq()), 1);
    for (int i = 2; i < 0xFFFF; ++i)
        msg.takeSeq();
    QCOMPARE(int(msg.takeSeq()), 0xFFFF);
    QCOMPARE(int(msg.takeSeq()), 0);
}

void TestProtocolMsg::checksReceivedFrame_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("result");

    const QByteArray uuidReply = QByteArray::fromHex(
        "aa00250100076099008e806000303132333435363738393a3b3c3d3e3f4041424344454647000000000000"
        "0000000000000000000000000000000000");
    const QByteArray v2Reply = QByteArray::fromHex(
        "aa201101001144e01f8e8010000f0803010000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000");

    QTest::newRow("0 valid v0 reply") << uuidReply << 60 << 0;
    QTest::newRow("0 valid v2 reply, crc8 through entry 71") << v2Reply << 60 << 0;
    QTest::newRow("0 v1 is checked by its crc16 alone")
        << QByteArray::fromHex("aa101b0101005d1a5a8e8063004142434445464748494a4b4c4d4e00000000000"
                               "00000000000000000000000000000000000000000000000000000")
        << 60 << 0;
    QTest::newRow("0 declared length fits exactly") << uuidReply.left(0x25) << 0x25 << 0;

    QByteArray badSync = uuidReply;
    badSync[0] = char(0x55);
    QTest::newRow("1 bad sync") << badSync << 60 << 1;
    QTest::newRow("1 zero buffer (nothing waiting)") << QByteArray(60, '\0') << 60 << 1;

    QTest::newRow("2 ten bytes without sync") << QByteArray(10, char(0x55)) << 10 << 2;
    QTest::newRow("2 eleven bytes with sync") << uuidReply.left(11) << 11 << 2;

    QByteArray len61 = uuidReply;
    len61[1] = 0x00;
    len61[2] = char(61);
    QTest::newRow("3 declared 61 in 60 received") << len61 << 60 << 3;
    QTest::newRow("3 declared longer than received") << uuidReply.left(0x24) << 0x24 << 3;
    QByteArray len5 = uuidReply;
    len5[2] = 5;
    QTest::newRow("3 declared length below the header") << len5 << 60 << 3;
    QByteArray len0 = uuidReply;
    len0[2] = 0;
    QTest::newRow("3 declared length zero") << len0 << 60 << 3;

    QTest::newRow("4 v2 crc8 of the generated table")
        << QByteArray::fromHex("aa2011010011746c008e8010000f08030100000000000000000000000000000000"
                               "000000000000000000000000000000000000000000000000000000")
        << 60 << 4;
    QTest::newRow("5 v2 crc8 right, crc16 wrong")
        << QByteArray::fromHex("aa201101001144e01f8e801000f008030100000000000000000000000000000000"
                               "000000000000000000000000000000000000000000000000000000")
        << 60 << 5;
    QTest::newRow("5 v0 crc16 wrong")
        << QByteArray::fromHex("aa00250100076098008e806000303132333435363738393a3b3c3d3e3f404142"
                               "434445464700000000000000000000000000000000000000000000")
        << 60 << 5;
}

void TestProtocolMsg::checksReceivedFrame()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, received);
    QFETCH(int, result);

    ProtocolMsg msg;
    QByteArray copy = buffer;
    QCOMPARE(msg.frmCheckAndParseForRecv(reinterpret_cast<uint8_t*>(copy.data()), received),
             result);
}

void TestProtocolMsg::validFrameTurnsHeaderIntoHostOrder()
{
    QByteArray buffer = QByteArray::fromHex(
        "aa201101001144e01f8e8010000f0803010000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000");
    ProtocolMsg msg;
    QCOMPARE(msg.frmCheckAndParseForRecv(reinterpret_cast<uint8_t*>(buffer.data()), 60), 0);
    buffer.resize(int(sizeof(FrmPacket)));
    const FrmPacket& pkt = *reinterpret_cast<const FrmPacket*>(buffer.constData());
    QCOMPARE(int(pkt.verLen), 0x2011);
    QCOMPARE(int(pkt.seq), 0x0011);
    QCOMPARE(int(pkt.crc16), 0x44E0);
    QCOMPARE(int(pkt.crc8), 0x1F);
    QCOMPARE(int(pkt.route), 0x8E);
    QCOMPARE(int(pkt.cmd), 0x8010);
    QCOMPARE(int(pkt.payload[1]), 0x0F);
}

QTEST_APPLESS_MAIN(TestProtocolMsg)
#include "tst_protocolmsg.moc"
