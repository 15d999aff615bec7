// The camera object's own file upload (selector 3) and download (selector 4) in the camera's
// main system, against the simulated camera and its file store: files compared byte for byte,
// the records on the wire, and the error paths.
#include "tests/uvc/LogTrigger.h"
#include "tests/uvc/UvcSimFixture.h"
#include "tests/uvc/XuFault.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/transfer/TransferTimings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimCountedFault;
using test::xuFault;

namespace {

constexpr int kUploadSelector = 3;
constexpr int kDownloadSelector = 4;
const QString kRemote = QStringLiteral("/app/private/mask0.jpg");

// Bytes that differ from packet to packet, so a packet stored in the wrong place shows.
QByteArray content(int size, uint32_t seed = 1)
{
    QByteArray out(size, '\0');
    uint32_t x = seed;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 16);
    }
    return out;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

uint32_t le32(const QByteArray& data, int offset)
{
    return qFromLittleEndian<uint32_t>(data.constData() + offset);
}

struct OpenCamera
{
    OpenCamera()
        : camera(fx.attach())
        , device(std::make_unique<UvcDevice>(fx.refOf(camera), UvcDevice::DevModeUvc))
    {
        ok = device->open() == 0 && dir.isValid();
    }

    QString local(const QString& name = QStringLiteral("mask0.jpg")) const
    {
        return dir.filePath(name);
    }

    QList<sim::SimTraceRecord> writes(int selector) const
    {
        return fx.requests(camera->unitIds().extensionUnit, selector, UvcRequest::SetCur);
    }

    QList<sim::SimTraceRecord> reads(int selector) const
    {
        return fx.requests(camera->unitIds().extensionUnit, selector, UvcRequest::GetCur);
    }

    // Data packets written on the upload selector (type 4), failed writes included.
    QList<sim::SimTraceRecord> uploadPackets() const
    {
        QList<sim::SimTraceRecord> out;
        for (const auto& r : writes(kUploadSelector)) {
            if (!r.data.isEmpty() && r.data[0] == 4)
                out.append(r);
        }
        return out;
    }

    void addFault(const sim::SimTransferFault& fault)
    {
        camera->updateFaults([fault](sim::SimFaults& f) { f.transferFaults.append(fault); });
    }

    test::UvcSimFixture fx;
    std::shared_ptr<sim::SimCamera> camera;
    std::unique_ptr<UvcDevice> device;
    QTemporaryDir dir;
    bool ok = false;
};

}  // namespace

class TestMainFileTransfer : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void uploadsFileByteForByte_data();
    void uploadsFileByteForByte();
    void uploadWritesRecordsInOrder();
    void uploadThatCannotStart_data();
    void uploadThatCannotStart();
    void uploadResendsPacketTheCameraLost_data();
    void uploadResendsPacketTheCameraLost();
    void uploadRewritesFailedPacketUpToSixTimes_data();
    void uploadRewritesFailedPacketUpToSixTimes();
    void uploadAsksAgainWhenStateReadFails();
    void uploadToStuckCameraTimesOut();

    void downloadsFileByteForByte_data();
    void downloadsFileByteForByte();
    void comparisonOfEqualImageTransfersNothing();
    void missingImageIsMinusOne();
    void missingLocalFileNeverEqualsImage();
    void failedDownloadKeepsOldFile_data();
    void failedDownloadKeepsOldFile();
    void wrongSequenceIsAskedAgain();
    void downloadSurvivesSixFailedReads();
    void downloadThatCannotBeSavedFails();
};

void TestMainFileTransfer::cleanup()
{
    TransferTimings::reset();
}

void TestMainFileTransfer::uploadsFileByteForByte_data()
{
    QTest::addColumn<int>("size");
    for (int size : {0, 1, 51, 52, 102, 103, 300 * 1024})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestMainFileTransfer::uploadsFileByteForByte()
{
    QFETCH(int, size);

    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray data = content(size);
    QVERIFY(writeFile(cam.local(), data));
    QSignalSpy progress(cam.device.get(), &UvcDevice::fileUploadProgress);

    QVERIFY(cam.device->fileUploadByUvc(cam.local(), kRemote));

    QCOMPARE(cam.camera->file(kRemote).value_or(QByteArray("absent")), data);
    QCOMPARE(cam.uploadPackets().size(), (size + 50) / 51);
    // 10, 20, ... in order while sending, 100 at the end.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toInt(), 100);
    int previous = 0;
    for (int i = 0; i + 1 < progress.size(); ++i) {
        const int value = progress.at(i).at(0).toInt();
        QCOMPARE(value, previous + 10);
        QVERIFY(value <= 90);
        previous = value;
    }
    if (size == 300 * 1024)
        QCOMPARE(previous, 90);
}

void TestMainFileTransfer::uploadWritesRecordsInOrder()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray data = content(102);
    QVERIFY(writeFile(cam.local(), data));
    QVERIFY(cam.device->fileUploadByUvc(cam.local(), kRemote));

    const auto writes = cam.writes(kUploadSelector);
    QCOMPARE(writes.size(), 5);
    QCOMPARE(writes[0].data.toHex(), QByteArray("01").leftJustified(120, '0'));
    QCOMPARE(int(writes[1].data[0]), 0);
    QCOMPARE(le32(writes[1].data, 1), 102u);
    QCOMPARE(qFromLittleEndian<uint16_t>(writes[1].data.constData() + 5), uint16_t(51));
    QCOMPARE(writes[1].data.mid(7, kRemote.size() + 1), kRemote.toLatin1() + '\0');
    for (int packet = 1; packet <= 2; ++packet) {
        const QByteArray& rec = writes[1 + packet].data;
        QCOMPARE(int(rec[0]), 4);
        QCOMPARE(le32(rec, 1), uint32_t(packet));
        QCOMPARE(qFromLittleEndian<uint16_t>(rec.constData() + 7), uint16_t(51));
        QCOMPARE(rec.mid(9, 51), data.mid((packet - 1) * 51, 51));
    }
    QCOMPARE(writes[4].data, writes[0].data);
}

void TestMainFileTransfer::uploadThatCannotStart_data()
{
    QTest::addColumn<QString>("localName");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("stallControl");
    QTest::addColumn<int>("signal");  // 0: none

    QTest::newRow("missing local file") << "absent.jpg" << kRemote << false << 0;
    QTest::newRow("local path is a folder") << "." << kRemote << false << -3;
    QTest::newRow("remote name of 51 characters")
        << "mask0.jpg" << QString(51, QLatin1Char('r')) << false << -3;
    QTest::newRow("control record refused") << "mask0.jpg" << kRemote << true << -3;
}

void TestMainFileTransfer::uploadThatCannotStart()
{
    QFETCH(QString, localName);
    QFETCH(QString, remote);
    QFETCH(bool, stallControl);
    QFETCH(int, signal);

    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(writeFile(cam.local(), content(10)));
    if (stallControl)
        cam.addFault(xuFault(kUploadSelector, UvcRequest::SetCur, SimCountedFault::times(1)));
    QSignalSpy progress(cam.device.get(), &UvcDevice::fileUploadProgress);

    QVERIFY(!cam.device->fileUploadByUvc(cam.local(localName), remote));
    QCOMPARE(progress.size(), signal == 0 ? 0 : 1);
    if (signal != 0)
        QCOMPARE(progress.at(0).at(0).toInt(), signal);
    QVERIFY(cam.uploadPackets().isEmpty());
}

void TestMainFileTransfer::uploadResendsPacketTheCameraLost_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lost");

    QTest::newRow("first of 20") << 20 * 51 << 1;
    QTest::newRow("middle of 20") << 20 * 51 << 7;
    QTest::newRow("last of 20, short") << 19 * 51 + 5 << 20;
    QTest::newRow("after the state read at 1000") << 1200 * 51 << 1100;
}

// The camera drops a packet it takes for damaged and keeps the ones after the gap; the check
// phase sends the packet after the last one it stored until the file is complete.
void TestMainFileTransfer::uploadResendsPacketTheCameraLost()
{
    QFETCH(int, size);
    QFETCH(int, lost);

    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray data = content(size, 7);
    QVERIFY(writeFile(cam.local(), data));
    cam.camera->updateFaults([lost](sim::SimFaults& f) {
        f.packetCrc.seq = lost;
        f.packetCrc.count = SimCountedFault::times(1);
    });

    QVERIFY(cam.device->fileUploadByUvc(cam.local(), kRemote));
    QCOMPARE(cam.camera->file(kRemote).value_or(QByteArray()), data);
    int writesOfLost = 0;
    for (const auto& r : cam.uploadPackets())
        writesOfLost += le32(r.data, 1) == uint32_t(lost) ? 1 : 0;
    QVERIFY(writesOfLost >= 2);
}

void TestMainFileTransfer::uploadRewritesFailedPacketUpToSixTimes_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("six") << 6 << true;
    QTest::newRow("seven") << 7 << false;
}

// Once 10 % is reported, the next packet writes stall: the seventh failed transfer ends the
// upload without a further progress signal; up to six, the same packet is written again.
void TestMainFileTransfer::uploadRewritesFailedPacketUpToSixTimes()
{
    QFETCH(int, failures);
    QFETCH(bool, uploaded);

    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray data = content(20 * 51, 3);
    QVERIFY(writeFile(cam.local(), data));
    QSignalSpy progress(cam.device.get(), &UvcDevice::fileUploadProgress);
    connect(cam.device.get(), &UvcDevice::fileUploadProgress, this, [&cam, failures](int value) {
        if (value == 10)
            cam.addFault(
                xuFault(kUploadSelector, UvcRequest::SetCur, SimCountedFault::times(failures)));
    });

    QCOMPARE(cam.device->fileUploadByUvc(cam.local(), kRemote), uploaded);

    QCOMPARE(progress.at(0).at(0).toInt(), 10);
    const auto packets = cam.uploadPackets();
    // Packet 3 brought the share above 10 %: packet 4 is the one that failed.
    int failed = 0;
    for (const auto& r : packets) {
        if (r.result < 0) {
            QCOMPARE(le32(r.data, 1), 4u);
            ++failed;
        }
    }
    QCOMPARE(failed, failures);
    if (uploaded) {
        QCOMPARE(cam.camera->file(kRemote).value_or(QByteArray()), data);
        QCOMPARE(progress.last().at(0).toInt(), 100);
    } else {
        QCOMPARE(progress.size(), 1);
        QCOMPARE(packets.last().result, -1);
    }
}

// The state is read before packet 1000; a read that fails is asked again, not taken for the
// state of a camera that answered zeros.
void TestMainFileTransfer::uploadAsksAgainWhenStateReadFails()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray data = content(1100 * 51, 5);
    QVERIFY(writeFile(cam.local(), data));
    cam.addFault(xuFault(kUploadSelector, UvcRequest::GetCur, SimCountedFault::times(2)));

    QVERIFY(cam.device->fileUploadByUvc(cam.local(), kRemote));
    QCOMPARE(cam.camera->file(kRemote).value_or(QByteArray()), data);
    const auto reads = cam.reads(kUploadSelector);
    QVERIFY(reads.size() >= 3);
    QCOMPARE(reads[0].result, -1);
    QCOMPARE(reads[1].result, -1);
    QCOMPARE(reads[2].result, 60);
}

void TestMainFileTransfer::uploadToStuckCameraTimesOut()
{
    TransferTimings::Values limits;
    limits.uploadSendLimitMs = 1000;
    limits.uploadConfirmLimitMs = 1500;
    TransferTimings::set(limits);

    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(writeFile(cam.local(), content(40 * 51)));
    cam.camera->updateFaults([](sim::SimFaults& f) { f.transferStuck = true; });
    QSignalSpy progress(cam.device.get(), &UvcDevice::fileUploadProgress);

    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Timeout for upload file"));
    QVERIFY(!cam.device->fileUploadByUvc(cam.local(), kRemote));
    QVERIFY(timer.elapsed() >= 1500);
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(progress.isEmpty() || progress.last().at(0).toInt() != 100);
    QVERIFY(!cam.camera->file(kRemote));
}

void TestMainFileTransfer::downloadsFileByteForByte_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("compare");
    for (int size : {0, 1, 51, 52, 102, 103, 300 * 1024})
        QTest::newRow(qPrintable(QString::number(size))) << size << false;
    QTest::newRow("comparison, image differs") << 5000 << true;
}

void TestMainFileTransfer::downloadsFileByteForByte()
{
    QFETCH(int, size);
    QFETCH(bool, compare);

    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray image = content(size, 11);
    QVERIFY(cam.camera->putFile(kRemote, image));
    QVERIFY(writeFile(cam.local(), QByteArray("old local image")));

    QCOMPARE(cam.device->fileDownloadByUvc(cam.local(), kRemote, compare), 0);
    QCOMPARE(readFile(cam.local()), image);
    QCOMPARE(QDir(cam.dir.path()).entryList(QDir::Files), QStringList{"mask0.jpg"});
    // Information, then one read per packet.
    QCOMPARE(cam.reads(kDownloadSelector).size(), 1 + (size + 50) / 51);
}

void TestMainFileTransfer::comparisonOfEqualImageTransfersNothing()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray image = content(3000, 13);
    QVERIFY(cam.camera->putFile(kRemote, image));
    QVERIFY(writeFile(cam.local(), image));

    QCOMPARE(cam.device->fileDownloadByUvc(cam.local(), kRemote, true), 1);
    QCOMPARE(cam.reads(kDownloadSelector).size(), 1);
    QCOMPARE(readFile(cam.local()), image);
    // Control, request, control again.
    const auto writes = cam.writes(kDownloadSelector);
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes[1].data.mid(0, 7).toHex(), QByteArray("00400024005a00"));
}

void TestMainFileTransfer::missingImageIsMinusOne()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(writeFile(cam.local(), QByteArray("old")));
    QCOMPARE(cam.device->fileDownloadByUvc(cam.local(), kRemote, false), -1);
    QCOMPARE(readFile(cam.local()), QByteArray("old"));
}

// The image's CRC-32 is all bits set (tests/uvc/file_transfer_vectors.py): no local file may
// pass for it.
void TestMainFileTransfer::missingLocalFileNeverEqualsImage()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray image = QByteArray::fromHex("6d61736bcf3c9080");
    QVERIFY(cam.camera->putFile(kRemote, image));

    QCOMPARE(cam.device->fileDownloadByUvc(cam.local(), kRemote, true), 0);
    QCOMPARE(readFile(cam.local()), image);
}

void TestMainFileTransfer::failedDownloadKeepsOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("log");

    QTest::newRow("512 KiB announced") << 524288 << ""
                                       << "File size is too large:";
    QTest::newRow("one byte less passes the limit") << 524287 << ""
                                                    << "";
    QTest::newRow("CRC error in packet 2") << 500 << "crc"
                                           << "crc error:";
    QTest::newRow("stuck camera") << 500 << "stuck"
                                  << "Timeout for upload file";
    QTest::newRow("seventh failed read") << 500 << "reads"
                                         << "Too many data transmission errors";
}

void TestMainFileTransfer::failedDownloadKeepsOldFile()
{
    QFETCH(int, size);
    QFETCH(QString, fault);
    QFETCH(QString, log);

    // Only the stuck camera waits for the limit; the full-size row keeps the real one, since
    // half a megabyte through a loaded sanitizer build may take longer than a short limit.
    if (fault == QLatin1String("stuck")) {
        TransferTimings::Values limits;
        limits.downloadLimitMs = 1500;
        TransferTimings::set(limits);
    }

    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray image = content(size, 17);
    QVERIFY(cam.camera->putFile(kRemote, image));
    QVERIFY(writeFile(cam.local(), QByteArray("old local image")));
    if (fault == QLatin1String("crc")) {
        cam.camera->updateFaults([](sim::SimFaults& f) {
            f.packetCrc.seq = 2;
            f.packetCrc.count = SimCountedFault::always();
        });
    }
    if (fault == QLatin1String("stuck"))
        cam.camera->updateFaults([](sim::SimFaults& f) { f.transferStuck = true; });
    test::LogTrigger trigger("Start to download file:", [&cam, fault] {
        if (fault == QLatin1String("reads"))
            cam.addFault(xuFault(kDownloadSelector, UvcRequest::GetCur, SimCountedFault::times(7)));
    });
    if (!log.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^" + log));

    const int result = cam.device->fileDownloadByUvc(cam.local(), kRemote, false);
    if (log.isEmpty()) {
        QCOMPARE(result, 0);
        QCOMPARE(readFile(cam.local()), image);
        return;
    }
    QCOMPARE(result, -2);
    QCOMPARE(readFile(cam.local()), QByteArray("old local image"));
    QCOMPARE(QDir(cam.dir.path()).entryList(QDir::Files), QStringList{"mask0.jpg"});
    // The transfer is closed on the camera with the control record.
    QCOMPARE(cam.writes(kDownloadSelector).last().data[0], char(1));
}

void TestMainFileTransfer::wrongSequenceIsAskedAgain()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray image = content(10 * 51, 19);
    QVERIFY(cam.camera->putFile(kRemote, image));
    cam.camera->updateFaults([](sim::SimFaults& f) {
        f.packetSeq.seq = 4;
        f.packetSeq.count = SimCountedFault::times(1);
    });

    QCOMPARE(cam.device->fileDownloadByUvc(cam.local(), kRemote, false), 0);
    QCOMPARE(readFile(cam.local()), image);
    QList<QByteArray> resends;
    for (const auto& r : cam.writes(kDownloadSelector)) {
        if (r.data[0] == 3)
            resends.append(r.data);
    }
    QCOMPARE(resends.size(), 1);
    QCOMPARE(le32(resends[0], 1), 4u);
}

void TestMainFileTransfer::downloadSurvivesSixFailedReads()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray image = content(400, 23);
    QVERIFY(cam.camera->putFile(kRemote, image));
    test::LogTrigger trigger("Start to download file:", [&cam] {
        cam.addFault(xuFault(kDownloadSelector, UvcRequest::GetCur, SimCountedFault::times(6)));
    });

    QCOMPARE(cam.device->fileDownloadByUvc(cam.local(), kRemote, false), 0);
    QVERIFY(trigger.fired());
    QCOMPARE(readFile(cam.local()), image);
}

void TestMainFileTransfer::downloadThatCannotBeSavedFails()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->putFile(kRemote, content(100)));
    const QString local = cam.dir.filePath(QStringLiteral("no-such-folder/mask0.jpg"));

    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^save file failed"));
    QCOMPARE(cam.device->fileDownloadByUvc(local, kRemote, false), -2);
    QVERIFY(!QFile::exists(local));
}

QTEST_GUILESS_MAIN(TestMainFileTransfer)
#include "tst_mainfiletransfer.moc"
