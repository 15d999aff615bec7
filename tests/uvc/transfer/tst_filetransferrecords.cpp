// Records of the main system's own file transfers. Expected bytes come from
// tests/uvc/file_transfer_vectors.py, which builds them from the record tables with its own
// CRC code.
#include "uvc/transfer/FileTransferRecords.h"

#include <QtTest>

#include <algorithm>
#include <cstring>

using vexa::pc::FileTransferRecords;
using Record = FileTransferRecords::Record;

namespace {

QByteArray bytesOf(const Record& rec)
{
    return QByteArray(reinterpret_cast<const char*>(rec.data()), int(rec.size()));
}

Record recordOf(const QByteArray& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    Record rec{};
    std::memcpy(rec.data(), bytes.constData(), size_t(qMin(bytes.size(), int(rec.size()))));
    return rec;
}

QByteArray counting(int first, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(char(first + i));
    return out;
}

Record uploadPacket(uint32_t seq, const QByteArray& data)
{
    return FileTransferRecords::uploadDataPacket(
        seq, reinterpret_cast<const uint8_t*>(data.constData()), data.size());
}

Record uploadFile(uint32_t length, const QString& name)
{
    Record rec;
    if (!FileTransferRecords::uploadFileRecord(length, name, rec))
        return Record{};
    return rec;
}

Record downloadRequest(bool compare, const QString& name)
{
    Record rec;
    if (!FileTransferRecords::downloadRequest(compare, name, rec))
        return Record{};
    return rec;
}

const char* const kDownloadPacketSeq3 =
    "02030000003a7b33006465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f808182838485868788"
    "898a8b8c8d8e8f90919293949596";

}  // namespace

class TestFileTransferRecords : public QObject
{
    Q_OBJECT

private slots:
    void buildsWireBytes_data();
    void buildsWireBytes();
    void remoteNamesMustFit_data();
    void remoteNamesMustFit();
    void parsesDownloadPacket();
    void downloadPacketWithDamagedDataFailsItsCrc();
    void downloadPacketLengthAboveRecordIsNotChecksummed_data();
    void downloadPacketLengthAboveRecordIsNotChecksummed();
    void parsesDownloadInfo();
    void downloadInfoNameStopsAtRecordEnd();
    void parsesUploadState();
};

void TestFileTransferRecords::buildsWireBytes_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("control") << bytesOf(FileTransferRecords::controlRecord())
                             << QByteArray::fromHex("01").leftJustified(60, '\0');
    QTest::newRow("upload file record, 102 bytes, packet size 51")
        << bytesOf(uploadFile(102, QStringLiteral("/app/private/mask0.jpg")))
        << QByteArray::fromHex("006600000033002f6170702f707269766174652f6d61736b302e6a7067")
               .leftJustified(60, '\0');
    QTest::newRow("upload packet 1, one byte")
        << bytesOf(uploadPacket(1, QByteArray("\x5a", 1)))
        << QByteArray::fromHex("0401000000296401005a").leftJustified(60, '\0');
    QTest::newRow("upload packet 2, 51 bytes, crc from byte 1")
        << bytesOf(uploadPacket(2, counting(0, 51)))
        << QByteArray::fromHex("0402000000e9783300000102030405060708090a0b0c0d0e0f1011121314151617"
                               "18191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132");
    QTest::newRow("upload packet number little-endian")
        << bytesOf(uploadPacket(0x01020304, QByteArray(7, '\xff')))
        << QByteArray::fromHex("04040302016a710700ffffffffffffff").leftJustified(60, '\0');
    QTest::newRow("comparison request 64x36 quality 90")
        << bytesOf(downloadRequest(true, QStringLiteral("/app/private/mask1.jpg")))
        << QByteArray::fromHex("00400024005a002f6170702f707269766174652f6d61736b312e6a7067")
               .leftJustified(60, '\0');
    QTest::newRow("full request 1536x864 quality 0")
        << bytesOf(downloadRequest(false, QStringLiteral("/app/private/mask2.jpg")))
        << QByteArray::fromHex("000006600300002f6170702f707269766174652f6d61736b322e6a7067")
               .leftJustified(60, '\0');
    QTest::newRow("resend request keeps the packet, type 3, expected number")
        << bytesOf(FileTransferRecords::resendRequest(recordOf(kDownloadPacketSeq3), 2))
        << QByteArray::fromHex(QByteArray(kDownloadPacketSeq3).replace(0, 10, "0302000000"));
}

void TestFileTransferRecords::buildsWireBytes()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, wire);
    QCOMPARE(built.toHex(), wire.toHex());
}

void TestFileTransferRecords::remoteNamesMustFit_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fits");

    QTest::newRow("upload 50 characters") << true << QString(50, QLatin1Char('u')) << true;
    QTest::newRow("upload 51 characters") << true << QString(51, QLatin1Char('u')) << false;
    QTest::newRow("download 51 characters") << false << QString(51, QLatin1Char('d')) << true;
    QTest::newRow("download 52 characters") << false << QString(52, QLatin1Char('d')) << false;
    QTest::newRow("embedded NUL") << true << QStringLiteral("/app/a") + QChar(0) + "b" << false;
    QTest::newRow("two-byte characters count as bytes")
        << true << QString(26, QChar(0x00E9)) << false;
}

void TestFileTransferRecords::remoteNamesMustFit()
{
    QFETCH(bool, upload);
    QFETCH(QString, name);
    QFETCH(bool, fits);

    Record rec;
    rec.fill(0xEE);
    const bool ok = upload ? FileTransferRecords::uploadFileRecord(1, name, rec)
                           : FileTransferRecords::downloadRequest(true, name, rec);
    QCOMPARE(ok, fits);
    if (fits) {
        // The terminating NUL and the rest of the record are zero.
        const QByteArray bytes = bytesOf(rec);
        QCOMPARE(bytes.mid(7 + name.size()), QByteArray(60 - 7 - name.size(), '\0'));
    }
}

void TestFileTransferRecords::parsesDownloadPacket()
{
    const Record rec = recordOf(kDownloadPacketSeq3);
    const auto packet = FileTransferRecords::parseDownloadPacket(rec);
    QCOMPARE(int(packet.type), 2);
    QCOMPARE(packet.seq, 3u);
    QCOMPARE(packet.length, 51);
    QCOMPARE(int(packet.crcReceived), 0x7b3a);
    QCOMPARE(int(packet.crcComputed), int(packet.crcReceived));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(packet.data), packet.length),
             counting(100, 51));

    // The download checksum starts at byte 0: the type byte is covered.
    const auto small =
        FileTransferRecords::parseDownloadPacket(recordOf("020100000090280400616263640000"));
    QCOMPARE(int(small.crcReceived), 0x2890);
    QCOMPARE(int(small.crcComputed), 0x2890);
}

void TestFileTransferRecords::downloadPacketWithDamagedDataFailsItsCrc()
{
    Record rec = recordOf(kDownloadPacketSeq3);
    rec[59] ^= 0x01;
    const auto packet = FileTransferRecords::parseDownloadPacket(rec);
    QVERIFY(packet.crcComputed != packet.crcReceived);

    // Bytes after the claimed length are outside the checksum.
    Record shortPacket = recordOf("020100000090280400616263640000");
    shortPacket[20] = 0x77;
    const auto padded = FileTransferRecords::parseDownloadPacket(shortPacket);
    QCOMPARE(padded.crcComputed, padded.crcReceived);
}

void TestFileTransferRecords::downloadPacketLengthAboveRecordIsNotChecksummed_data()
{
    QTest::addColumn<QByteArray>("lengthField");
    QTest::addColumn<int>("length");
    QTest::newRow("52") << QByteArray::fromHex("3400") << 52;
    QTest::newRow("65535") << QByteArray::fromHex("ffff") << 65535;
}

void TestFileTransferRecords::downloadPacketLengthAboveRecordIsNotChecksummed()
{
    QFETCH(QByteArray, lengthField);
    QFETCH(int, length);

    Record rec = recordOf(kDownloadPacketSeq3);
    rec[7] = uint8_t(lengthField[0]);
    rec[8] = uint8_t(lengthField[1]);
    const auto packet = FileTransferRecords::parseDownloadPacket(rec);
    QCOMPARE(packet.length, length);
    QCOMPARE(int(packet.crcComputed), 0);
}

void TestFileTransferRecords::parsesDownloadInfo()
{
    const Record rec = recordOf("0101a1a2a3a4"
                                "00100000"
                                "b1b2"
                                "78563412"
                                "6d61736b302e6a706700");
    const auto info = FileTransferRecords::parseDownloadInfo(rec);
    QCOMPARE(int(info.type), 1);
    QCOMPARE(int(info.imageState), 1);
    QCOMPARE(info.size, 0x1000u);
    QCOMPARE(info.crc32, 0x12345678u);
    QCOMPARE(info.name, QStringLiteral("mask0.jpg"));
    QCOMPARE(info.logged.toHex(), QByteArray("a1a2a3a4b1b2"));
}

void TestFileTransferRecords::downloadInfoNameStopsAtRecordEnd()
{
    Record rec{};
    rec[0] = 1;
    std::fill(rec.begin() + 16, rec.end(), uint8_t('n'));
    const auto info = FileTransferRecords::parseDownloadInfo(rec);
    QCOMPARE(info.name, QString(44, QLatin1Char('n')));
}

void TestFileTransferRecords::parsesUploadState()
{
    const auto status = FileTransferRecords::parseUploadState(recordOf("02"
                                                                       "e8030000"
                                                                       "66000000"));
    QCOMPARE(int(status.state), 2);
    QCOMPARE(status.lastSeq, 1000u);
    QCOMPARE(status.fileLen, 102u);
}

QTEST_GUILESS_MAIN(TestFileTransferRecords)
#include "tst_filetransferrecords.moc"
