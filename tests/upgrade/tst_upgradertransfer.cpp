// File transfers with the camera's upgrade program, restarts of the camera object and the
// compression of upload files, against the simulated camera.
#include "package/Lzma.h"
#include "tests/support/TestSupport.h"
#include "tests/upgrade/UpgradeRig.h"
#include "tests/uvc/LogTrigger.h"
#include "tests/uvc/XuFault.h"
#include "uvc/upgrade/UpgradeCamera.h"
#include "uvc/upgrade/UpgradeCommands.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgraderDownload.h"
#include "uvc/upgrade/UpgraderUpload.h"
#include "uvc/upgrade/UploadFileCompressor.h"
#include "uvc/upgrade/VideoPacketReceiver.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimCountedFault;

namespace {

constexpr int kUgSystem = 2;

QByteArray content(int size, int seed = 1)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return out;
}

// A download's whole receive may last 30 s; at the rig's 1 % that is 300 ms, which a loaded
// machine overruns with nothing wrong. Downloads that must succeed run at 10 %, so that only a
// camera that stops sending meets the limit; downloadTimesOut checks the limit at 1 %.
void roomForALoadedMachine()
{
    UpgradeTimings::setPercent(10);
}

}  // namespace

// Hands the frames of the camera objects to the download's receiver, on the test thread.
class FrameForwarder : public QObject
{
    Q_OBJECT

public:
    explicit FrameForwarder(VideoPacketReceiver& receiver)
        : m_receiver(receiver)
    {
    }

public slots:
    void onFrame(QByteArray frame) { m_receiver.take(frame); }

private:
    VideoPacketReceiver& m_receiver;
};

// The job's parts around one camera in its upgrade program.
struct Link
{
    Link()
        : session(QString(), [](int, const QString&) {})
    {
    }

    bool ready()
    {
        if (!rig.waitAnnounced())
            return false;
        rig.camera->setSystemType(kUgSystem);
        camera = std::make_unique<UpgradeCamera>(
            session, *rig.list, rig.listed(), [this](UvcDevice& d) {
                QObject::connect(&d, &UvcDevice::streamVideoData, &forwarder,
                                 &FrameForwarder::onFrame,
                                 Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
            });
        return true;
    }

    bool upload(const QString& local, const QString& remote, bool compressed = false, int steps = 0)
    {
        return test::onWorker(
            [&] { return UpgraderUpload(session, *camera).run(local, remote, compressed, steps); });
    }

    bool download(const QString& remote, const QString& local, uint32_t expected,
                  bool generate = false)
    {
        return test::onWorker([&] {
            return UpgraderDownload(session, *camera, receiver)
                .run(remote, local, expected, generate);
        });
    }

    QList<sim::SimTraceRecord> xu(int selector, UvcRequest request) const
    {
        return rig.fx.requests(rig.camera->unitIds().extensionUnit, selector, request);
    }

    test::UpgradeRig rig;
    UpgradeSession session;
    VideoPacketReceiver receiver;
    FrameForwarder forwarder{receiver};
    std::unique_ptr<UpgradeCamera> camera;
};

class TestUpgraderTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void uploadLandsOnTheCamera_data();
    void uploadLandsOnTheCamera();
    void uploadReadsStateEveryThousandPackets();
    void failedPacketWriteIsRepeated();
    void tooManyFailedWritesEndTheUpload();
    void packetTheCameraMissedIsResent();
    void stuckCameraEndsTheCheck();
    void uploadProgressSteps_data();
    void uploadProgressSteps();
    void downloadSavesTheFile_data();
    void downloadSavesTheFile();
    void missingPacketIsAskedForAgain();
    void damagedPacketIsAskedForAgain();
    void downloadTimesOut();
    void downloadStateMustMatchTheRequest();
    void failedDownloadKeepsTheOldFile();
    void reopenRaisesProgress_data();
    void reopenRaisesProgress();
    void reopenOfAnAbsentCameraFails();
    void compressedUploadFile();
    void shellCommandsAreNeverCut();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestUpgraderTransfer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestUpgraderTransfer::uploadLandsOnTheCamera_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<int>("packets");
    QTest::newRow("one packet") << 52 << false << 1;
    QTest::newRow("one byte more") << 53 << false << 2;
    QTest::newRow("one byte") << 1 << false << 1;
    QTest::newRow("compressed") << 5000 << true << 97;
}

void TestUpgraderTransfer::uploadLandsOnTheCamera()
{
    QFETCH(int, size);
    QFETCH(bool, compressed);
    QFETCH(int, packets);
    Link link;
    QVERIFY(link.ready());
    const QString local = m_dir->filePath("file.bin");
    const QByteArray data = content(size);
    QVERIFY(test::writeFile(local, data));
    link.rig.fx.bus().trace().clear();

    QVERIFY(link.upload(local, QStringLiteral("/app/updater/fwpt"), compressed));
    QCOMPARE(link.rig.camera->file(QStringLiteral("/app/updater/fwpt")).value_or(QByteArray()),
             data);
    // The upload state was reset first, then the start record announced the file.
    const auto commands = link.xu(5, UvcRequest::SetCur);
    QVERIFY(!commands.isEmpty());
    QCOMPARE(commands.first().data.at(0), char(8));
    const auto starts = link.xu(1, UvcRequest::SetCur);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().data.at(0), char(compressed ? 4 : 0));
    QCOMPARE(qFromLittleEndian<quint32>(starts.first().data.constData() + 1), quint32(size));
    QCOMPARE(link.xu(6, UvcRequest::SetCur).size(), packets);
}

// Fewer than 1000 packets: no state read until every packet is sent; 2000 packets: one read
// before packet 1000 and one before packet 2000.
void TestUpgraderTransfer::uploadReadsStateEveryThousandPackets()
{
    Link link;
    QVERIFY(link.ready());
    const QString local = m_dir->filePath("file.bin");
    QVERIFY(test::writeFile(local, content(52 * 2000)));
    link.rig.fx.bus().trace().clear();
    QVERIFY(link.upload(local, QStringLiteral("/app/updater/fw")));

    int packetsSent = 0;
    QList<int> readsAfter;
    bool checking = false;
    for (const sim::SimTraceRecord& r :
         link.rig.fx.requests(link.rig.camera->unitIds().extensionUnit)) {
        if (r.selector == 6 && r.request == UvcRequest::SetCur)
            ++packetsSent;
        if (r.selector == 1 && r.request == UvcRequest::GetCur && !checking)
            readsAfter.append(packetsSent);
        checking = packetsSent == 2000;
    }
    QCOMPARE(readsAfter, (QList<int>{999, 1999}));
    QCOMPARE(packetsSent, 2000);
}

void TestUpgraderTransfer::failedPacketWriteIsRepeated()
{
    Link link;
    QVERIFY(link.ready());
    const QString local = m_dir->filePath("file.bin");
    const QByteArray data = content(52 * 3);
    QVERIFY(test::writeFile(local, data));
    link.rig.camera->updateFaults([](sim::SimFaults& f) {
        f.transferFaults.append(test::xuFault(6, UvcRequest::SetCur, SimCountedFault::times(1)));
    });
    link.rig.fx.bus().trace().clear();
    QVERIFY(link.upload(local, QStringLiteral("/app/updater/fw")));

    const auto packets = link.xu(6, UvcRequest::SetCur);
    QCOMPARE(packets.size(), 4);
    QCOMPARE(packets[0].result, -1);
    QCOMPARE(packets[1].data, packets[0].data);  // the same sequence number and data
    QCOMPARE(link.rig.camera->file(QStringLiteral("/app/updater/fw")).value_or(QByteArray()), data);
}

void TestUpgraderTransfer::tooManyFailedWritesEndTheUpload()
{
    Link link;
    QVERIFY(link.ready());
    const QString local = m_dir->filePath("file.bin");
    QVERIFY(test::writeFile(local, content(100)));
    link.rig.camera->updateFaults([](sim::SimFaults& f) {
        f.transferFaults.append(test::xuFault(6, UvcRequest::SetCur, SimCountedFault::always()));
    });
    link.rig.fx.bus().trace().clear();
    QTest::ignoreMessage(QtCriticalMsg, "Too many data transmission errors");
    QVERIFY(!link.upload(local, QStringLiteral("/app/updater/fw")));
    QCOMPARE(link.xu(6, UvcRequest::SetCur).size(), 21);
}

// The camera drops packet 2 as damaged: it holds packet 1 only, and the completion check sends
// packet 2 again once the camera has not moved on.
void TestUpgraderTransfer::packetTheCameraMissedIsResent()
{
    Link link;
    QVERIFY(link.ready());
    const QString local = m_dir->filePath("file.bin");
    const QByteArray data = content(52 * 5);
    QVERIFY(test::writeFile(local, data));
    link.rig.camera->updateFaults([](sim::SimFaults& f) {
        f.packetCrc.seq = 2;
        f.packetCrc.count = SimCountedFault::times(1);
    });
    link.rig.fx.bus().trace().clear();
    QVERIFY(link.upload(local, QStringLiteral("/app/updater/fw")));
    QCOMPARE(link.rig.camera->file(QStringLiteral("/app/updater/fw")).value_or(QByteArray()), data);
    const auto packets = link.xu(6, UvcRequest::SetCur);
    QVERIFY(packets.size() >= 6);
    QCOMPARE(qFromLittleEndian<quint32>(packets[5].data.constData()), 2u);
}

void TestUpgraderTransfer::stuckCameraEndsTheCheck()
{
    Link link;
    QVERIFY(link.ready());
    const QString local = m_dir->filePath("file.bin");
    QVERIFY(test::writeFile(local, content(300)));
    link.rig.camera->updateFaults([](sim::SimFaults& f) { f.transferStuck = true; });
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^transfer check timeout"));
    QVERIFY(!link.upload(local, QStringLiteral("/app/updater/fw")));
}

void TestUpgraderTransfer::uploadProgressSteps_data()
{
    QTest::addColumn<int>("packets");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("raised");
    QTest::newRow("28 over 10000") << 10000 << 28 << 28;
    QTest::newRow("8 over 100") << 100 << 8 << 8;
    QTest::newRow("more steps than packets") << 5 << 28 << 5;
    QTest::newRow("none") << 100 << 0 << 0;
}

void TestUpgraderTransfer::uploadProgressSteps()
{
    QFETCH(int, packets);
    QFETCH(int, steps);
    QFETCH(int, raised);
    Link link;
    QVERIFY(link.ready());
    const QString local = m_dir->filePath("file.bin");
    QVERIFY(test::writeFile(local, content(52 * packets)));
    link.session.setProgress(30);
    QVERIFY(link.upload(local, QStringLiteral("/app/updater/fwpt"), false, steps));
    QCOMPARE(link.session.progress(), 30 + raised);
}

void TestUpgraderTransfer::downloadSavesTheFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("checkLength");
    QTest::newRow("three packets") << 262144 * 2 + 1000 << true;
    QTest::newRow("one packet, length unchecked") << 777 << false;
    QTest::newRow("exactly one packet") << 262144 << true;
}

void TestUpgraderTransfer::downloadSavesTheFile()
{
    QFETCH(int, size);
    QFETCH(bool, checkLength);
    Link link;
    QVERIFY(link.ready());
    roomForALoadedMachine();
    const QByteArray data = content(size, 5);
    QVERIFY(link.rig.camera->putFile(QStringLiteral("/log/vexa_log.tar.gz"), data));
    const QString local = m_dir->filePath("log.tar.gz");
    link.session.setProgress(10);
    QVERIFY(link.download(QStringLiteral("/log/vexa_log.tar.gz"), local,
                          checkLength ? uint32_t(size) : 0));
    QCOMPARE(test::readFile(local), data);
    QCOMPARE(link.session.progress(), 12);
    QVERIFY(!link.rig.fx.backend->simCapture().isRunning());
}

// The camera sends packet 2 where packet 1 belongs: the last packet arrives with packet 1
// missing, and the download asks to resume from packet 1.
void TestUpgraderTransfer::missingPacketIsAskedForAgain()
{
    Link link;
    QVERIFY(link.ready());
    roomForALoadedMachine();
    const QByteArray data = content(262144 * 3, 2);
    QVERIFY(link.rig.camera->putFile(QStringLiteral("/tmp/x"), data));
    link.rig.camera->updateFaults([](sim::SimFaults& f) {
        f.packetSeq.seq = 1;
        f.packetSeq.count = SimCountedFault::times(1);
    });
    link.rig.fx.bus().trace().clear();
    const QString local = m_dir->filePath("x");
    QVERIFY(link.download(QStringLiteral("/tmp/x"), local, uint32_t(data.size())));
    QCOMPARE(test::readFile(local), data);
    bool resumedAtOne = false;
    for (const auto& r : link.xu(4, UvcRequest::SetCur))
        resumedAtOne |= r.data.at(0) == 3
                        && qFromLittleEndian<quint32>(r.data.constData() + 1) == 1;
    QVERIFY(resumedAtOne);
}

void TestUpgraderTransfer::damagedPacketIsAskedForAgain()
{
    Link link;
    QVERIFY(link.ready());
    roomForALoadedMachine();
    const QByteArray data = content(262144 * 2 + 5, 3);
    QVERIFY(link.rig.camera->putFile(QStringLiteral("/tmp/y"), data));
    link.rig.camera->updateFaults([](sim::SimFaults& f) {
        f.packetCrc.seq = 1;
        f.packetCrc.count = SimCountedFault::times(1);
    });
    const QString local = m_dir->filePath("y");
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Invalid crc:.* in seq 1"));
    QVERIFY(link.download(QStringLiteral("/tmp/y"), local, uint32_t(data.size())));
    QCOMPARE(test::readFile(local), data);
}

void TestUpgraderTransfer::downloadTimesOut()
{
    Link link;
    QVERIFY(link.ready());
    QVERIFY(link.rig.camera->putFile(QStringLiteral("/tmp/z"), content(1000)));
    link.rig.camera->updateFaults([](sim::SimFaults& f) { f.transferStuck = true; });
    QTest::ignoreMessage(QtCriticalMsg, "Unexpected timeout");
    QVERIFY(!link.download(QStringLiteral("/tmp/z"), m_dir->filePath("z"), 1000));
    QVERIFY(!link.rig.fx.backend->simCapture().isRunning());
    QVERIFY(!QFile::exists(m_dir->filePath("z")));
}

void TestUpgraderTransfer::downloadStateMustMatchTheRequest()
{
    Link link;
    QVERIFY(link.ready());
    QVERIFY(link.rig.camera->putFile(QStringLiteral("/tmp/z"), content(1000)));
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("^Invalid state file_len 1000 , expect 999"));
    QVERIFY(!link.download(QStringLiteral("/tmp/z"), m_dir->filePath("z"), 999));
    QVERIFY(!link.rig.fx.backend->simCapture().isRunning());
}

// A download that fails leaves an earlier file of that name as it was.
void TestUpgraderTransfer::failedDownloadKeepsTheOldFile()
{
    Link link;
    QVERIFY(link.ready());
    QVERIFY(link.rig.camera->putFile(QStringLiteral("/tmp/z"), content(1000)));
    const QString local = m_dir->filePath("z");
    QVERIFY(test::writeFile(local, "old"));
    link.rig.camera->updateFaults([](sim::SimFaults& f) { f.transferStuck = true; });
    QVERIFY(!link.download(QStringLiteral("/tmp/z"), local, 1000));
    QCOMPARE(test::readFile(local), QByteArray("old"));
}

void TestUpgraderTransfer::reopenRaisesProgress_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("raised");
    QTest::newRow("7, 5") << 7 << 5 << 5;
    QTest::newRow("16, 4") << 16 << 4 << 4;
    QTest::newRow("4, 1") << 4 << 1 << 1;
    QTest::newRow("2, -1") << 2 << -1 << 0;
}

void TestUpgraderTransfer::reopenRaisesProgress()
{
    QFETCH(int, seconds);
    QFETCH(int, steps);
    QFETCH(int, raised);
    Link link;
    QVERIFY(link.ready());
    UvcDevice* listed = link.camera->cur();
    QVERIFY(test::onWorker([&] { return link.camera->reopenWithDelay(seconds, steps); }));
    QCOMPARE(link.session.progress(), raised);
    QVERIFY(link.camera->curIsOwn());
    UvcDevice* own = link.camera->cur();
    QVERIFY(own != listed);
    QCOMPARE(own->usbLocationId(), link.rig.camera->locationId());
    QCOMPARE(own->devMode(), UvcDevice::DevModeUpgrade);
    QCOMPARE(own->devInfo(), listed->devInfo());
    // The listed object was closed; the new one talks to the camera.
    QVERIFY(!listed->isRunning());
    QVERIFY(own->getUpgradeProgramVer() != 0);
}

void TestUpgraderTransfer::reopenOfAnAbsentCameraFails()
{
    Link link;
    QVERIFY(link.ready());
    QVERIFY(link.rig.fx.bus().detach(link.rig.camera->locationId()));
    QTest::ignoreMessage(QtCriticalMsg, "new UvcDevice failed");
    QVERIFY(!test::onWorker([&] { return link.camera->reopenWithDelay(2, -1); }));
    QVERIFY(link.camera->cur() == nullptr);
}

void TestUpgraderTransfer::compressedUploadFile()
{
    const QString in = m_dir->filePath("fwheader.bin");
    const QString out = in + QStringLiteral(".lzma");
    const QByteArray data = content(100000, 4);
    QVERIFY(test::writeFile(in, data));
    QVERIFY(UploadFileCompressor::fileCompress(in, out));
    const QByteArray file = test::readFile(out);
    QCOMPARE(file.left(4), QByteArray("lzma"));
    QCOMPARE(quint8(file.at(4)), quint8(24));  // LZMA2 dictionary of 16 MiB
    QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 5), quint32(data.size()));
    QByteArray decoded;
    QCOMPARE(LZMA::decode2(file.mid(9), &decoded, LZMA::kUnknownSize, uchar(file.at(4))), 0);
    QCOMPARE(decoded, data);

    QVERIFY(!UploadFileCompressor::fileCompress(m_dir->filePath("missing"), out));
}

// A shell text that fills the record with its NUL reaches the camera whole; one byte more and
// the command is refused: nothing is sent that the camera would run cut short.
void TestUpgraderTransfer::shellCommandsAreNeverCut()
{
    Link link;
    QVERIFY(link.ready());
    const QByteArray fits = "echo 1 > /tmp/a; " + QByteArray(42, 'x');
    QCOMPARE(fits.size(), 59);
    QVERIFY(
        test::onWorker([&] { return UpgradeCommands(*link.camera).syscall(fits.constData()); }));
    const QList<sim::SimTraceRecord> sent = link.xu(3, UvcRequest::SetCur);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().data, fits + '\0');

    const QByteArray tooLong = fits + 'y';
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Shell command refused"));
    QVERIFY(!test::onWorker(
        [&] { return UpgradeCommands(*link.camera).syscall(tooLong.constData()); }));
    QCOMPARE(link.xu(3, UvcRequest::SetCur).size(), 1);
}

QTEST_GUILESS_MAIN(TestUpgraderTransfer)
#include "tst_upgradertransfer.moc"
