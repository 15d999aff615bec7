// A camera's own file transfers in its main system when something gives way: the cable pulled
// during an upload or a download, and the disk full while a download is saved. The transfer
// ends with its failure, no piece of a file lands under the local name, and the camera,
// plugged in again, moves files as before.
#include "tests/package/FileSizeLimit.h"
#include "tests/support/QueuedSignalSpy.h"
#include "tests/support/TestSupport.h"
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/transport/XuSelectors.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using platform::UvcRequest;

namespace {

const QString kRemoteMask0 = QStringLiteral("/app/private/mask0.jpg");
constexpr int kDownloadFailed = -2;

QByteArray content(int size, uint32_t seed)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 131u + seed * 7u) ^ (i >> 8));
    return out;
}

// A camera on the simulated bus with its camera object open, whose mask files live in a
// temporary folder; replug() pulls the cable and plugs the same camera in again.
struct PluggedCamera
{
    PluggedCamera() { plugIn(); }

    void plugIn()
    {
        camera = fx.bus().attach(config);
        config.locationId = camera->locationId();
        config.serial = camera->serial();
        device = std::make_unique<UvcDevice>(fx.refOf(camera), UvcDevice::DevModeUvc);
        device->setMaskFile(0, dir.filePath(QStringLiteral("mask0.jpg")));
        ok = dir.isValid() && device->open() == 0;
    }
    bool unplug() { return fx.bus().detach(config.locationId); }
    void replug()
    {
        device.reset();
        if (camera->isAttached())
            unplug();
        plugIn();
    }
    int reads(uint8_t selector) const
    {
        return fx.requests(camera->unitIds().extensionUnit, selector, UvcRequest::GetCur).size();
    }
    QString localMask() const { return device->maskFile(0); }
    QStringList localFiles() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    test::UvcSimFixture fx;
    sim::SimCameraConfig config;
    QTemporaryDir dir;
    std::shared_ptr<sim::SimCamera> camera;
    std::unique_ptr<UvcDevice> device;
    bool ok = false;
};

// The download of mask 0 on the device thread, as the application asks for it; its result.
int downloadMask(PluggedCamera& cam, const std::function<void()>& during = {})
{
    test::QueuedSignalSpy done(cam.device.get(), &UvcDevice::fileDownloadDone);
    if (!cam.device->startFileDownloadAsync(FileTransfer::DownloadMask0))
        return 1000;
    if (during)
        during();
    return QTest::qWaitFor([&done] { return !done.isEmpty(); }, 60000) ? done.first().at(1).toInt()
                                                                       : 1001;
}

}  // namespace

class TestTransferFaults : public QObject
{
    Q_OBJECT

private slots:
    void unpluggedDuringUpload();
    void unpluggedDuringDownload();
    void diskFullDuringDownload();
};

void TestTransferFaults::unpluggedDuringUpload()
{
    PluggedCamera cam;
    QVERIFY(cam.ok);
    const QByteArray mask = content(3000 * 51, 1);
    QVERIFY(test::writeFile(cam.localMask(), mask));
    test::QueuedSignalSpy progress(cam.device.get(), &UvcDevice::fileUploadProgress);
    // Pulled on the device thread the moment a tenth has gone.
    QObject::connect(
        cam.device.get(), &UvcDevice::fileUploadProgress, cam.device.get(),
        [&cam](int value) {
            if (value == 10)
                cam.unplug();
        },
        Qt::DirectConnection);

    QVERIFY(cam.device->startFileUploadAsync(FileTransfer::UploadMask0));
    QTRY_COMPARE_WITH_TIMEOUT(cam.device->pendingTransfers(), 0u, 30000);
    progress.flush();
    QVERIFY(!progress.isEmpty());
    QVERIFY(progress.last().at(0).toInt() < 100);
    QCOMPARE(test::readFile(cam.localMask()), mask);

    cam.replug();
    QVERIFY(cam.ok);
    QVERIFY(cam.device->fileUploadByUvc(cam.localMask(), kRemoteMask0));
    QCOMPARE(cam.camera->file(kRemoteMask0).value_or(QByteArray()), mask);
}

void TestTransferFaults::unpluggedDuringDownload()
{
    PluggedCamera cam;
    QVERIFY(cam.ok);
    // Near the largest file a download takes (512 KiB), so that it runs a while.
    const QByteArray image = content(500 * 1024, 2);
    QVERIFY(cam.camera->putFile(kRemoteMask0, image));
    QVERIFY(test::writeFile(cam.localMask(), "the mask from before"));

    bool pulled = false;
    const int result = downloadMask(cam, [&cam, &pulled] {
        pulled = QTest::qWaitFor([&cam] { return cam.reads(XuSelector::kMainGestureCtrl) >= 200; },
                                 30000)
                 && cam.unplug();
    });
    QVERIFY(pulled);
    QCOMPARE(result, kDownloadFailed);
    QCOMPARE(test::readFile(cam.localMask()), QByteArray("the mask from before"));
    QCOMPARE(cam.localFiles(), QStringList{QStringLiteral("mask0.jpg")});

    cam.replug();
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->putFile(kRemoteMask0, image));
    QCOMPARE(downloadMask(cam), 0);
    QVERIFY(test::readFile(cam.localMask()) == image);
}

void TestTransferFaults::diskFullDuringDownload()
{
    PluggedCamera cam;
    QVERIFY(cam.ok);
    const QByteArray image = content(20000, 3);
    QVERIFY(cam.camera->putFile(kRemoteMask0, image));
    QVERIFY(test::writeFile(cam.localMask(), "the mask from before"));

    int result = 0;
    {
        test::FileSizeLimit limit(4096);
        QVERIFY(limit.active());
        result = downloadMask(cam);
    }
    QCOMPARE(result, kDownloadFailed);
    QCOMPARE(test::readFile(cam.localMask()), QByteArray("the mask from before"));
    QCOMPARE(cam.localFiles(), QStringList{QStringLiteral("mask0.jpg")});

    QCOMPARE(downloadMask(cam), 0);
    QVERIFY(test::readFile(cam.localMask()) == image);
}

QTEST_GUILESS_MAIN(TestTransferFaults)
#include "tst_transferfaults.moc"
