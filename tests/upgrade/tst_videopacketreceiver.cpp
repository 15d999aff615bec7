// The packets of a download as they arrive in video frames: which frames are taken, how the
// packets held without a gap are counted, and what reaches the file.
#include "tests/upgrade/PacketFrames.h"
#include "uvc/transfer/UpgradeRecords.h"
#include "uvc/upgrade/VideoPacketReceiver.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QtTest>

using namespace vexa::pc;
using test::packetFrame;

namespace {

constexpr uint32_t kPackLen = 8;
const QByteArray kFile = "0123456789abcdefXYZ";  // 19 bytes: packets of 8, 8 and 3

UpgradeFileDownloadState stateFor(uint32_t fileLen, uint32_t packLen = kPackLen)
{
    UpgradeFileDownloadState state;
    state.state = UpgradeFileDownloadState::Ready;
    state.file_len = fileLen;
    state.pack_len = packLen;
    return state;
}

QByteArray packet(int number)
{
    return packetFrame(uint32_t(number), kFile.mid((number - 1) * int(kPackLen), int(kPackLen)));
}

}  // namespace

class TestVideoPacketReceiver : public QObject
{
    Q_OBJECT

private slots:
    void wholeFileInAnyOrder();
    void gapStopsTheCount();
    void refusedFrames_data();
    void refusedFrames();
    void framesOutsideADownloadAreRefused();
    void oversizedDownloadsAreRefused_data();
    void oversizedDownloadsAreRefused();
    void shortLastPacketFailsTheWrite();
};

void TestVideoPacketReceiver::wholeFileInAnyOrder()
{
    VideoPacketReceiver receiver;
    QVERIFY(receiver.start(stateFor(uint32_t(kFile.size()))));
    QCOMPARE(receiver.packCount(), 3u);
    receiver.take(packet(3));
    QCOMPARE(receiver.recvSeq(), 3u);
    QCOMPARE(receiver.advance(), 0u);  // packet 1 is missing
    receiver.take(packet(1));
    receiver.take(packet(2));
    QCOMPARE(receiver.recvSeq(), 3u);  // never goes down
    QCOMPARE(receiver.advance(), 3u);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY2(receiver.writeTo(out, &error), qPrintable(error));
    QCOMPARE(out.data(), kFile);
}

void TestVideoPacketReceiver::gapStopsTheCount()
{
    VideoPacketReceiver receiver;
    QVERIFY(receiver.start(stateFor(uint32_t(kFile.size()))));
    receiver.take(packet(1));
    receiver.take(packet(3));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Invalid i = 1 , seq = 0"));
    QCOMPARE(receiver.advance(), 1u);
    // A packet already counted is not stored again.
    QTest::ignoreMessage(QtWarningMsg, "Repeated pack seq 1");
    receiver.take(packet(1));
    receiver.take(packet(2));
    QCOMPARE(receiver.advance(), 3u);
}

void TestVideoPacketReceiver::refusedFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    const QByteArray last = kFile.mid(16);
    QTest::newRow("header only") << QByteArray(12, '\0') << int(QtWarningMsg)
                                 << "Received size is less than 12 : 12";
    QTest::newRow("packet 0") << packetFrame(0, "abcdefgh") << int(QtCriticalMsg)
                              << "Invalid seq 0";
    QTest::newRow("beyond the file")
        << packetFrame(4, "abcdefgh") << int(QtCriticalMsg) << "Invalid seq 4";
    QTest::newRow("short middle packet")
        << packetFrame(2, "abc") << int(QtCriticalMsg) << "Invalid seq = 2 , pack_len = 3";
    QTest::newRow("last longer than a packet")
        << packetFrame(3, "abcdefghi") << int(QtCriticalMsg) << "Invalid seq = 3 , pack_len = 9";
    QTest::newRow("length beyond the frame")
        << packetFrame(3, last, 4) << int(QtCriticalMsg) << "size  15 !=  16";
    QTest::newRow("damaged crc") << packetFrame(3, last, 3, true) << int(QtCriticalMsg)
                                 << "Invalid crc:";
}

void TestVideoPacketReceiver::refusedFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, type);
    QFETCH(QString, message);
    VideoPacketReceiver receiver;
    QVERIFY(receiver.start(stateFor(uint32_t(kFile.size()))));
    QTest::ignoreMessage(QtMsgType(type), QRegularExpression(QRegularExpression::escape(message)));
    receiver.take(frame);
    QCOMPARE(receiver.recvSeq(), 0u);
    // Nothing was stored: the right packets still complete the file.
    for (int i = 1; i <= 3; ++i)
        receiver.take(packet(i));
    QCOMPARE(receiver.advance(), 3u);
}

void TestVideoPacketReceiver::framesOutsideADownloadAreRefused()
{
    VideoPacketReceiver receiver;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("0  not trans state"));
    receiver.take(packet(1));
    QVERIFY(receiver.start(stateFor(uint32_t(kFile.size()))));
    receiver.setState(VideoPacketReceiver::Confirmed);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("2  not trans state"));
    receiver.take(packet(1));
    QCOMPARE(receiver.recvSeq(), 0u);
}

void TestVideoPacketReceiver::oversizedDownloadsAreRefused_data()
{
    QTest::addColumn<uint>("fileLen");
    QTest::addColumn<uint>("packLen");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a few packets") << 1000000u << 262144u << true;
    QTest::newRow("one byte more") << VideoPacketReceiver::kMaxFileLen + 1 << 262144u << false;
    QTest::newRow("largest announced") << 0xFFFFFFFFu << 262144u << false;
    QTest::newRow("no packet length") << 100u << 0u << false;
    QTest::newRow("one-byte packets") << 50000000u << 1u << false;
    QTest::newRow("empty file") << 0u << 262144u << true;
}

void TestVideoPacketReceiver::oversizedDownloadsAreRefused()
{
    QFETCH(uint, fileLen);
    QFETCH(uint, packLen);
    QFETCH(bool, accepted);
    VideoPacketReceiver receiver;
    QCOMPARE(receiver.start(stateFor(fileLen, packLen)), accepted);
    if (!accepted)
        QCOMPARE(receiver.packCount(), 0u);
}

void TestVideoPacketReceiver::shortLastPacketFailsTheWrite()
{
    VideoPacketReceiver receiver;
    QVERIFY(receiver.start(stateFor(uint32_t(kFile.size()))));
    receiver.take(packet(1));
    receiver.take(packet(2));
    receiver.take(packetFrame(3, "XY"));  // one byte short of the announced length
    QCOMPARE(receiver.advance(), 3u);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(!receiver.writeTo(out, &error));
    QCOMPARE(error, QStringLiteral("received 18 bytes, expected 19"));
}

QTEST_GUILESS_MAIN(TestVideoPacketReceiver)
#include "tst_videopacketreceiver.moc"
