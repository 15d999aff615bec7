// Files the camera's upgrade program sends through its video stream, received over the linux
// backend and the emulated uvcvideo kernel, in each of the two capture formats, and a camera
// unplugged while it sends.
#include "tests/package/LogCapture.h"
#include "tests/support/TestSupport.h"
#include "tests/upgrade/UpgradeRig.h"
#include "uvc/upgrade/UpgradeCamera.h"
#include "uvc/upgrade/UpgradeCommands.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgraderDownload.h"
#include "uvc/upgrade/VideoPacketReceiver.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vexa::pc;

namespace {

constexpr int kUgSystem = 2;
constexpr int kPacket = 262144;

QByteArray content(int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 13 + (i >> 9)) & 0xFF);
    return out;
}

}  // namespace

// Hands the camera objects' frames to the download's receiver, on the test thread.
class Frames : public QObject
{
    Q_OBJECT

public:
    explicit Frames(VideoPacketReceiver& receiver)
        : m_receiver(receiver)
    {
    }

public slots:
    void onFrame(QByteArray frame) { m_receiver.take(frame); }

private:
    VideoPacketReceiver& m_receiver;
};

// The download's parts around a camera that runs its upgrade program.
struct Download
{
    Download()
        : session(QString(), [](int, const QString&) {})
    {
    }

    // `formats`: platform::Capture's bits of the formats the camera offers.
    bool ready(uint32_t formats = 3)
    {
        if (!rig.waitAnnounced() || !rig.camera->setCaptureFormats(formats))
            return false;
        rig.camera->setSystemType(kUgSystem);
        camera = std::make_unique<UpgradeCamera>(
            session, *rig.list, rig.listed(), [this](UvcDevice& d) {
                QObject::connect(&d, &UvcDevice::streamVideoData, &frames, &Frames::onFrame,
                                 Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
            });
        return true;
    }
    // As the upgrade and the log export do: the camera is told which format to send in first.
    bool run(const QString& remote, const QString& local, uint32_t expected)
    {
        return test::onWorker([&] {
            return UpgradeCommands(*camera).send(
                       UpgradeCommands::streamTypeRecord(camera->streamFormat()))
                   && UpgraderDownload(session, *camera, receiver)
                          .run(remote, local, expected, false);
        });
    }

    test::UpgradeRig rig;
    UpgradeSession session;
    VideoPacketReceiver receiver;
    Frames frames{receiver};
    std::unique_ptr<UpgradeCamera> camera;
};

class TestLinuxVideoTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileArrivesInEitherFormat_data();
    void fileArrivesInEitherFormat();
    void unplugDuringTheDownloadFails();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLinuxVideoTransfer::initTestCase()
{
    QVERIFY2(test::LinuxEmulation::isWanted(), "runs with KALVEN_PLATFORM=linux");
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestLinuxVideoTransfer::fileArrivesInEitherFormat_data()
{
    QTest::addColumn<uint>("offered");      // platform::Capture's bits
    QTest::addColumn<int>("streamFormat");  // what the camera was asked to send in: 0 MJPEG, 1 YUY2
    QTest::newRow("motion JPEG, the first choice") << 3u << 0;
    QTest::newRow("YUY2 where the camera has no motion JPEG") << 2u << 1;
}

void TestLinuxVideoTransfer::fileArrivesInEitherFormat()
{
    QFETCH(uint, offered);
    QFETCH(int, streamFormat);
    Download download;
    QVERIFY(download.ready(offered));
    const QByteArray data = content(kPacket * 2 + 777);
    QVERIFY(download.rig.camera->putFile(QStringLiteral("/log/vexa_log.tar.gz"), data));
    const QString local = m_dir->filePath(QStringLiteral("log%1.tar.gz").arg(offered));
    QVERIFY(download.run(QStringLiteral("/log/vexa_log.tar.gz"), local, uint32_t(data.size())));
    QCOMPARE(download.camera->streamFormat(), CaptureHooks::ImageFormat(streamFormat));
    QCOMPARE(download.rig.camera->downloadStreamFormat(), streamFormat);
    QVERIFY(test::readFile(local) == data);
}

// The camera leaves once the first packets are in: the download fails, saves nothing, and the
// capture thread ends on its own.
void TestLinuxVideoTransfer::unplugDuringTheDownloadFails()
{
    Download download;
    download.rig.fx.backend->simCapture().setFrameRate(20);
    QVERIFY(download.ready());
    QVERIFY(download.rig.camera->putFile(QStringLiteral("/tmp/big"), content(kPacket * 40)));
    const uint32_t location = download.rig.camera->locationId();
    QTimer unplug;
    QObject::connect(&unplug, &QTimer::timeout, [&] {
        if (download.receiver.doneSeq() > 0 && download.rig.fx.bus().detach(location))
            unplug.stop();
    });
    unplug.start(5);
    const QString local = m_dir->filePath(QStringLiteral("big"));
    test::LogCapture log;
    QVERIFY(!download.run(QStringLiteral("/tmp/big"), local, uint32_t(kPacket * 40)));
    QVERIFY2(log.firstCritical().contains(QLatin1String("failed")),
             qPrintable(log.firstCritical()));
    QVERIFY(!unplug.isActive());
    QVERIFY(!QFile::exists(local));
    download.camera->releaseCur(true);
}

QTEST_GUILESS_MAIN(TestLinuxVideoTransfer)
#include "tst_linuxvideotransfer.moc"
