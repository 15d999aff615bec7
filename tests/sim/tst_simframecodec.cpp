#include "sim/responder/SimChecksums.h"
#include "sim/responder/SimFrameCodec.h"

#include <QtTest>

using namespace vexa::pc::sim;

namespace {

SimFrameCheck decodeHex(const QByteArray& hex, SimFrame& frame)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    return SimFrameCodec::decode(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(),
                                 frame);
}

}  // namespace

// Expected values come from tests/sim/make_expected.py.
class TestSimFrameCodec : public QObject
{
    Q_OBJECT

private slots:
    void checksums_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<quint16>("crc16");
        QTest::addColumn<quint8>("crc8");
        QTest::newRow("123456789")
            << QByteArray::fromHex("313233343536373839") << quint16(0xb4c8) << quint8(0xf4);
        QTest::newRow("abc") << QByteArray::fromHex("616263") << quint16(0xa8b6) << quint8(0x5f);
        QTest::newRow("0x47 takes the table's odd entry")
            << QByteArray::fromHex("47") << quint16(0x8d00) << quint8(0x0d);
    }

    void checksums()
    {
        QFETCH(QByteArray, input);
        QFETCH(quint16, crc16);
        QFETCH(quint8, crc8);
        const auto* data = reinterpret_cast<const uint8_t*>(input.constData());
        QCOMPARE(SimChecksums::crc16Usb(data, static_cast<size_t>(input.size())), crc16);
        QCOMPARE(SimChecksums::crc8Header(data, static_cast<size_t>(input.size())), crc8);
    }

    void encodesVersion0And2()
    {
        SimFrame reply;
        reply.flags = SimFrame::kFlagResponse;
        reply.seq = 0x0001;
        reply.sender = 8;
        reply.receiver = 0xE;
        reply.command = 0x8010;
        reply.payload = QByteArray::fromHex("000f080301");
        QCOMPARE(SimFrameCodec::encode(reply).toHex(),
                 QByteArray("aa001101000153b4008e8010000f080301"));

        // Version 2 with a sequence number whose header CRC-8 walk passes through entry 0x47.
        reply.version = 2;
        reply.seq = 0x0011;
        QCOMPARE(SimFrameCodec::encode(reply).toHex(),
                 QByteArray("aa201101001144e01f8e8010000f080301"));
    }

    void decodes()
    {
        SimFrame frame;
        QCOMPARE(decodeHex("aa200c120020a5519be88010", frame), SimFrameCheck::Ok);
        QCOMPARE(frame.version, 2);
        QCOMPARE(frame.seq, quint16(0x0020));
        QCOMPARE(frame.flags, quint8(0x12));
        QCOMPARE(frame.sender, quint8(0xE));
        QCOMPARE(frame.receiver, quint8(8));
        QCOMPARE(frame.command, quint16(0x8010));
        QVERIFY(frame.payload.isEmpty());
        QVERIFY(frame.wantsReply());
        QVERIFY(!frame.isResponse());
    }

    void rejects_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<int>("check");
        QTest::newRow("11 bytes") << QByteArray("aa000c12000143e400e880")
                                  << int(SimFrameCheck::BadLength);
        QTest::newRow("short and no sync")
            << QByteArray("00000c12000143e400e880") << int(SimFrameCheck::BadLength);
        QTest::newRow("sync") << QByteArray("ab000c12000143e400e88010")
                              << int(SimFrameCheck::BadSync);
        QTest::newRow("declared 11")
            << QByteArray("aa000b12000143e400e88010") << int(SimFrameCheck::BadLength);
        QTest::newRow("declared beyond buffer")
            << QByteArray("aa000d12000143e400e88010") << int(SimFrameCheck::BadLength);
        QTest::newRow("crc16") << QByteArray("aa000c12000143e500e88010")
                               << int(SimFrameCheck::BadCrc16);
        QTest::newRow("crc8 before crc16")
            << QByteArray("aa200c12002059509ae88010") << int(SimFrameCheck::BadCrc8);
        QTest::newRow("version 0 ignores byte 8")
            << QByteArray("aa000c12000143e47fe88010") << int(SimFrameCheck::BadCrc16);
    }

    void rejects()
    {
        QFETCH(QByteArray, hex);
        QFETCH(int, check);
        SimFrame frame;
        QCOMPARE(int(decodeHex(hex, frame)), check);
    }

    void payloadIsCutToTheTransfer()
    {
        SimFrame big;
        big.payload = QByteArray(80, 'x');
        const QByteArray bytes = SimFrameCodec::encode(big);
        QCOMPARE(bytes.size(), 60);
        SimFrame back;
        QCOMPARE(
            SimFrameCodec::decode(reinterpret_cast<const uint8_t*>(bytes.constData()), 60, back),
            SimFrameCheck::Ok);
        QCOMPARE(back.payload.size(), 48);
    }
};

QTEST_GUILESS_MAIN(TestSimFrameCodec)
#include "tst_simframecodec.moc"
