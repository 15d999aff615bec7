// Transfers of the mask images that the device thread serves from the pending bits, one per
// pass, against the simulated camera.
#include "tests/support/QueuedSignalSpy.h"
#include "tests/uvc/UvcSimFixture.h"
#include "tests/uvc/XuFault.h"
#include "uvc/device/UvcDevice.h"

#include <QElapsedTimer>

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimCountedFault;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QString remoteMask(int index)
{
    return QStringLiteral("/app/private/mask%1.jpg").arg(index);
}

struct OpenCamera
{
    OpenCamera()
        : camera(fx.attach())
        , device(std::make_unique<UvcDevice>(fx.refOf(camera), UvcDevice::DevModeUvc))
    {
        for (int i = 0; i < FileTransfer::kMaskCount; ++i) {
            device->setMaskCompareFile(i, dir.filePath(QStringLiteral("compare%1.jpg").arg(i)));
            device->setMaskFile(i, dir.filePath(QStringLiteral("mask%1.jpg").arg(i)));
        }
        ok = dir.isValid() && device->open() == 0;
    }

    test::UvcSimFixture fx;
    std::shared_ptr<sim::SimCamera> camera;
    QTemporaryDir dir;
    std::unique_ptr<UvcDevice> device;
    bool ok = false;
};

}  // namespace

class TestPendingTransfers : public QObject
{
    Q_OBJECT

private slots:
    void onlyMatchingBitsAreAccepted_data();
    void onlyMatchingBitsAreAccepted();
    void downloadBitsFetchTheirMask_data();
    void downloadBitsFetchTheirMask();
    void comparisonRunsBeforeUploadOnLaterPass();
    void failingComparisonIsTriedThreeTimes();
    void closingCameraStopsRunningTransfer();
};

void TestPendingTransfers::onlyMatchingBitsAreAccepted_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("upload");

    QTest::newRow("1") << 1u << true << false;
    QTest::newRow("32") << 32u << true << false;
    QTest::newRow("64") << 64u << false << true;
    QTest::newRow("256") << 256u << false << true;
    QTest::newRow("0") << 0u << false << false;
    QTest::newRow("3: two bits") << 3u << false << false;
    QTest::newRow("512") << 512u << false << false;
}

void TestPendingTransfers::onlyMatchingBitsAreAccepted()
{
    QFETCH(uint, type);
    QFETCH(bool, download);
    QFETCH(bool, upload);

    platform::UsbDeviceRef ref;
    UvcDevice device(ref, UvcDevice::DevModeUvc);
    const auto bits = FileTransfer::ImageTransType(type);
    QCOMPARE(device.startFileDownloadAsync(bits), download);
    QCOMPARE(device.startFileUploadAsync(bits), upload);
    QCOMPARE(device.pendingTransfers(), download || upload ? uint32_t(type) : 0u);
}

void TestPendingTransfers::downloadBitsFetchTheirMask_data()
{
    QTest::addColumn<uint>("bit");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("compare");

    QTest::newRow("comparison mask0") << 1u << 0 << true;
    QTest::newRow("comparison mask2") << 4u << 2 << true;
    QTest::newRow("full mask1") << 16u << 1 << false;
    QTest::newRow("full mask2") << 32u << 2 << false;
}

void TestPendingTransfers::downloadBitsFetchTheirMask()
{
    QFETCH(uint, bit);
    QFETCH(int, mask);
    QFETCH(bool, compare);

    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray image = QByteArray("mask image ").repeated(40 + mask);
    QVERIFY(cam.camera->putFile(remoteMask(mask), image));
    test::QueuedSignalSpy done(cam.device.get(), &UvcDevice::fileDownloadDone);

    QVERIFY(cam.device->startFileDownloadAsync(FileTransfer::ImageTransType(bit)));
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toUInt(), bit);
    QCOMPARE(done.at(0).at(1).toInt(), 0);
    QCOMPARE(cam.device->pendingTransfers(), 0u);
    const QString local = compare ? cam.device->maskCompareFile(mask) : cam.device->maskFile(mask);
    QCOMPARE(readFile(local), image);
}

void TestPendingTransfers::comparisonRunsBeforeUploadOnLaterPass()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    const QByteArray image = QByteArray("camera mask1 ").repeated(30);
    const QByteArray upload = QByteArray("local mask0 ").repeated(50);
    QVERIFY(cam.camera->putFile(remoteMask(1), image));
    QVERIFY(writeFile(cam.device->maskFile(0), upload));
    test::QueuedSignalSpy done(cam.device.get(), &UvcDevice::fileDownloadDone);
    test::QueuedSignalSpy progress(cam.device.get(), &UvcDevice::fileUploadProgress);

    QVERIFY(cam.device->startFileUploadAsync(FileTransfer::UploadMask0));
    QVERIFY(cam.device->startFileDownloadAsync(FileTransfer::CompareMask1));
    QTRY_COMPARE(cam.device->pendingTransfers(), 0u);

    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toUInt(), 2u);
    QCOMPARE(cam.camera->file(remoteMask(0)).value_or(QByteArray()), upload);
    QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toInt() == 100);
    // Every download record precedes the first upload record.
    const auto records = cam.fx.requests(cam.camera->unitIds().extensionUnit);
    int lastDownload = -1;
    int firstUpload = -1;
    for (int i = 0; i < records.size(); ++i) {
        if (records[i].selector == 4)
            lastDownload = i;
        if (records[i].selector == 3 && firstUpload < 0)
            firstUpload = i;
    }
    QVERIFY(lastDownload >= 0 && firstUpload > lastDownload);
}

void TestPendingTransfers::failingComparisonIsTriedThreeTimes()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->putFile(remoteMask(0), QByteArray("image")));
    cam.camera->updateFaults([](sim::SimFaults& f) {
        f.transferFaults.append(test::xuFault(4, UvcRequest::GetCur, SimCountedFault::always()));
    });
    test::QueuedSignalSpy done(cam.device.get(), &UvcDevice::fileDownloadDone);

    QVERIFY(cam.device->startFileDownloadAsync(FileTransfer::CompareMask0));
    QTRY_COMPARE(cam.device->pendingTransfers(), 0u);
    QTRY_COMPARE(done.size(), 3);
    for (const auto& args : done) {
        QCOMPARE(args.at(0).toUInt(), 1u);
        QCOMPARE(args.at(1).toInt(), -2);
    }
    QCOMPARE(cam.device->transferRetries(), 0);
}

// An upload to a camera that stopped storing would wait for its 100 s limit; closing the camera
// object ends it at once, so the device thread stops without being waited out.
void TestPendingTransfers::closingCameraStopsRunningTransfer()
{
    OpenCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(writeFile(cam.device->maskFile(2), QByteArray(40 * 51, 'm')));
    cam.camera->updateFaults([](sim::SimFaults& f) { f.transferStuck = true; });

    QVERIFY(cam.device->startFileUploadAsync(FileTransfer::UploadMask2));
    // The check phase reads the upload state again and again.
    QTRY_VERIFY(cam.fx.requests(cam.camera->unitIds().extensionUnit, 3, UvcRequest::GetCur).size()
                >= 2);

    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(QtWarningMsg, "Transfer stopped: the camera is closing");
    cam.device->close();
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!cam.device->isRunning());
    QVERIFY(!cam.camera->file(remoteMask(2)));
}

QTEST_GUILESS_MAIN(TestPendingTransfers)
#include "tst_pendingtransfers.moc"
