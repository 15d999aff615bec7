// The records of the upgrade program's file transfers and commands, byte for byte; expected
// bytes from upgrade_vectors.py.
#include "uvc/upgrade/UpgradeCommands.h"
#include "uvc/upgrade/UpgraderRecords.h"

#include <QtTest>

using namespace vexa::pc;

namespace {

using Record = UpgraderRecords::Record;

QByteArray bytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(record.data()), int(record.size()));
}

QByteArray patternBytes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(char(i));
    return out;
}

}  // namespace

class TestUpgraderRecords : public QObject
{
    Q_OBJECT

private slots:
    void uploadStart_data();
    void uploadStart();
    void uploadStartRefusesLongPath();
    void uploadPacket_data();
    void uploadPacket();
    void downloadRequest_data();
    void downloadRequest();
    void commandRecords_data();
    void commandRecords();
    void shellRecords_data();
    void shellRecords();
    void videoPacket();
};

void TestUpgraderRecords::uploadStart_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<uint>("size");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << 0 << 53u << "/app/updater/fwpt"
                           << QByteArray::fromHex(
                                  "003500000034002f6170702f757064617465722f667770740000000000000000"
                                  "00000000000000000000000000000000000000000000000000000000");
    QTest::newRow("lzma") << 4 << 0x12345678u << "/app/updater/fw"
                          << QByteArray::fromHex(
                                 "047856341234002f6170702f757064617465722f6677000000000000000000000"
                                 "0000000000000000000000000000000000000000000000000000000");
}

void TestUpgraderRecords::uploadStart()
{
    QFETCH(int, flags);
    QFETCH(uint, size);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    Record record;
    QVERIFY(UpgraderRecords::uploadStart(uint8_t(flags), size, path, record));
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

void TestUpgraderRecords::uploadStartRefusesLongPath()
{
    Record record;
    QVERIFY(UpgraderRecords::uploadStart(0, 1, QString(51, QLatin1Char('a')), record));
    QCOMPARE(record[59], uint8_t(0));
    QVERIFY(!UpgraderRecords::uploadStart(0, 1, QString(52, QLatin1Char('a')), record));
    QVERIFY(!UpgraderRecords::uploadStart(0, 1, QString(), record));
}

void TestUpgraderRecords::uploadPacket_data()
{
    QTest::addColumn<uint>("seq");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("one short")
        << 1u << QByteArray("abc")
        << QByteArray::fromHex("0100000081700300616263000000000000000000000000000000000000000000000"
                               "00000000000000000000000000000000000000000000000000000");
    QTest::newRow("full") << 70000u << patternBytes(52)
                          << QByteArray::fromHex(
                                 "70110100facd3400000102030405060708090a0b0c0d0e0f10111213141516171"
                                 "8191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f30313233");
}

void TestUpgraderRecords::uploadPacket()
{
    QFETCH(uint, seq);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);
    const Record record = UpgraderRecords::uploadPacket(
        seq, reinterpret_cast<const uint8_t*>(data.constData()), data.size());
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());
}

void TestUpgraderRecords::downloadRequest_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<uint>("offset");
    QTest::addColumn<uint>("expectedLen");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("generate") << 5 << 0u << 123456u << "/app/updater/fw"
                              << QByteArray::fromHex(
                                     "050000000040e20100000004002f6170702f757064617465722f667700000"
                                     "00000000000000000000000000000000000000000000000000000000000");
    QTest::newRow("resume") << 3 << 7u << 0u << "/log/vexa_log.tar.gz"
                            << QByteArray::fromHex(
                                   "030700000000000000000004002f6c6f672f766578615f6c6f672e7461722e6"
                                   "77a000000000000000000000000000000000000000000000000000000");
}

void TestUpgraderRecords::downloadRequest()
{
    QFETCH(int, command);
    QFETCH(uint, offset);
    QFETCH(uint, expectedLen);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    UpgraderRecords::DownloadRequest request;
    request.command = uint8_t(command);
    request.offset = offset;
    request.expectedLen = expectedLen;
    request.remotePath = path;
    Record record;
    QVERIFY(UpgraderRecords::downloadRequest(request, record));
    QCOMPARE(bytesOf(record).toHex(), expected.toHex());

    request.remotePath = QString(47, QLatin1Char('a'));
    QVERIFY(!UpgraderRecords::downloadRequest(request, record));
}

void TestUpgraderRecords::commandRecords_data()
{
    using C = UpgradeCommands;
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("expected");
    const auto row = [](const char* name, const Record& record, const char* hex) {
        QTest::newRow(name) << bytesOf(record) << QByteArray::fromHex(hex);
    };
    row("reset trans state", C::plain(C::ResetTransState),
        "080000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000");
    row("free source", C::plain(C::FreeSource),
        "040000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000");
    row("pack log", C::plain(C::PackLog),
        "090000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000");
    row("stream type yuy2", C::streamTypeRecord(1),
        "0a0100000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000");
    row("rename test 1.2.3.4", C::renameRecord(1, 0x01020304),
        "0301010203042f6170702f757064617465722f6677200000000000000000000000000000000000000000000000"
        "000000000000000000000000000000");
    row("bspatch", C::bspatchRecord(),
        "052f6170702f757064617465722f6677232f6170702f757064617465722f6677232f6170702f75706461746572"
        "2f6677707423000000000000000000");
    row("format ubi", C::ubiRecord(C::FormatUbi),
        "01062f6170702f757064617465722f756700000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000");
    row("write ubi", C::ubiRecord(C::WriteUbi),
        "02062f6170702f757064617465722f756700000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000");
}

void TestUpgraderRecords::commandRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, expected);
    QCOMPARE(record.toHex(), expected.toHex());
}

void TestUpgraderRecords::shellRecords_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");  // empty: refused
    QTest::newRow("drop caches")
        << QByteArray("echo 3 > /proc/sys/vm/drop_caches; free &")
        << QByteArray::fromHex("6563686f2033203e202f70726f632f7379732f766d2f64726f705f6361636865733"
                               "b2066726565202600000000000000000000000000000000000000");
    QTest::newRow("59 bytes and the NUL")
        << QByteArray(59, 'x')
        << QByteArray::fromHex("7878787878787878787878787878787878787878787878787878787878787878787"
                               "87878787878787878787878787878787878787878787878787800");
    QTest::newRow("60 bytes") << QByteArray(60, 'x') << QByteArray();
    QTest::newRow("a NUL inside") << QByteArray("rm\0 -rf /", 9) << QByteArray();
}

void TestUpgraderRecords::shellRecords()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    const std::optional<UpgradeCommands::Record> record = UpgradeCommands::shellRecord(text);
    QCOMPARE(record.has_value(), !expected.isEmpty());
    if (record)
        QCOMPARE(bytesOf(*record).toHex(), expected.toHex());
}

void TestUpgraderRecords::videoPacket()
{
    QByteArray frame = QByteArray::fromHex("02000000ae7576a705000000") + "hello";
    const UpgraderRecords::VideoPacket packet = UpgraderRecords::videoPacket(frame);
    QCOMPARE(packet.number, 2u);
    QCOMPARE(packet.length, 5u);
    QCOMPARE(packet.crc, 0xa77675aeu);
    QCOMPARE(UpgraderRecords::videoPacketCrc(frame), 0xa77675aeu);
    frame[13] = 'E';
    QVERIFY(UpgraderRecords::videoPacketCrc(frame) != packet.crc);
}

QTEST_GUILESS_MAIN(TestUpgraderRecords)
#include "tst_upgraderrecords.moc"
