// The upgrade-program selector wrappers against the simulated camera running its upgrade
// program: the records reach the right selectors unchanged, the state records come back in host
// order, and every failed transfer is reported.
#include "comm/Util.h"
#include "tests/uvc/UvcSimFixture.h"
#include "tests/uvc/XuFault.h"
#include "uvc/device/UvcDevice.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimCountedFault;

namespace {

using Record = std::array<uint8_t, 60>;

struct UpgradeCamera
{
    UpgradeCamera()
        : camera(fx.attach())
        , device(std::make_unique<UvcDevice>(fx.refOf(camera), UvcDevice::DevModeUvc))
    {
        ok = camera->setSystemType(2) && device->open() == 0;
        // The upgrader owns the camera: the device thread stays off the selectors.
        device->setDevMode(UvcDevice::DevModeUpgrade);
    }

    test::UvcSimFixture fx;
    std::shared_ptr<sim::SimCamera> camera;
    std::unique_ptr<UvcDevice> device;
    bool ok = false;
};

Record upgradeCommand(uint8_t code)
{
    Record rec{};
    rec[0] = code;
    return rec;
}

// Upload start record: flags, size, packet size 52, path.
Record uploadStart(uint32_t size, const QByteArray& path)
{
    Record rec{};
    qToLittleEndian(size, rec.data() + 1);
    qToLittleEndian(uint16_t(52), rec.data() + 5);
    std::memcpy(rec.data() + 7, path.constData(), size_t(path.size()));
    return rec;
}

// Upload packet: seq, CRC-16 over bytes 0 .. 8+len-1 with its own field zero, len, data.
Record uploadPacket(uint32_t seq, const QByteArray& data)
{
    Record rec{};
    qToLittleEndian(seq, rec.data());
    qToLittleEndian(uint16_t(data.size()), rec.data() + 6);
    std::memcpy(rec.data() + 8, data.constData(), size_t(data.size()));
    qToLittleEndian(Util::crc16ForBuf(rec.data(), quint32(8 + data.size())), rec.data() + 4);
    return rec;
}

// Download request: command, offset, expected length, pack_len, path.
Record downloadRequest(uint8_t command, uint32_t expected, const QByteArray& path)
{
    Record rec{};
    rec[0] = command;
    qToLittleEndian(expected, rec.data() + 5);
    qToLittleEndian(uint32_t(262144), rec.data() + 9);
    std::memcpy(rec.data() + 13, path.constData(), size_t(path.size()));
    return rec;
}

// One wrapper called with a record buffer, reduced to success or failure.
struct Operation
{
    const char* name;
    int selector;
    UvcRequest request;
    const char* failure;
    std::function<bool(UvcDevice&, uint8_t*)> call;
};

const Operation kOperations[] = {
    {"transFileMagicGet", 6, UvcRequest::GetCur, "transFileMagicGet failed",
     [](UvcDevice& d, uint8_t* b) { return d.transFileMagicGet(b); }},
    {"transFileStart", 1, UvcRequest::SetCur, "transFileStart failed",
     [](UvcDevice& d, uint8_t* b) { return d.transFileStart(b); }},
    {"transFileTransStateGet", 1, UvcRequest::GetCur, "transFileTransStateGet failed",
     [](UvcDevice& d, uint8_t* b) {
         return d.transFileTransStateGet(reinterpret_cast<UpgradeFileUpState*>(b)) == 0;
     }},
    {"transFileTrans", 6, UvcRequest::SetCur, "transFileTrans failed",
     [](UvcDevice& d, uint8_t* b) { return d.transFileTrans(b) == 0; }},
    {"ugSyscall", 3, UvcRequest::SetCur, "ugSyscall failed",
     [](UvcDevice& d, uint8_t* b) { return d.ugSyscall(b); }},
    {"ugUpCmd", 5, UvcRequest::SetCur, "VEXA_UPDATR_UVC_XU_CS_UP_CMD failed",
     [](UvcDevice& d, uint8_t* b) { return d.ugUpCmd(b); }},
    {"ugUpCmdState", 5, UvcRequest::GetCur, "ugUpCmdState failed",
     [](UvcDevice& d, uint8_t* b) { return d.ugUpCmdState(b); }},
    {"fileDownloadReq", 4, UvcRequest::SetCur, "fileDownloadReq failed",
     [](UvcDevice& d, uint8_t* b) { return d.fileDownloadReq(b); }},
    {"fileDownloadStateGet", 4, UvcRequest::GetCur, "fileDownloadStateGet failed",
     [](UvcDevice& d, uint8_t* b) {
         return d.fileDownloadStateGet(reinterpret_cast<UpgradeFileDownloadState*>(b));
     }},
    {"getUpgradeProgramVer", 7, UvcRequest::GetCur, "getUpgradeProgramVer failed",
     [](UvcDevice& d, uint8_t*) { return d.getUpgradeProgramVer() != 0; }},
};

}  // namespace

class TestUpgradeProgramSelectors : public QObject
{
    Q_OBJECT

private slots:
    void readsProgramVersion_data();
    void readsProgramVersion();
    void readsMagicText();
    void uploadsFileThroughStartAndPackets();
    void downloadStateComesInHostOrder();
    void shellCommandReachesCamera();
    void failedTransferIsReported_data();
    void failedTransferIsReported();
    void shortTransferIsFailure();
};

void TestUpgradeProgramSelectors::readsProgramVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<uint>("packed");
    // Selector 7 answers 1, 8, 3, 1 at bytes 0-3 for 1.3.8.1.
    QTest::newRow("1.3.8.1") << "1.3.8.1" << 0x01030801u;
    QTest::newRow("255.0.0.2") << "255.0.0.2" << 0xFF000002u;
}

void TestUpgradeProgramSelectors::readsProgramVersion()
{
    QFETCH(QString, version);
    QFETCH(uint, packed);

    UpgradeCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->setUpgradeProgramVersion(version));
    QCOMPARE(cam.device->getUpgradeProgramVer(), packed);
    QCOMPARE(Util::verUintToStr(cam.device->getUpgradeProgramVer()), version);
}

void TestUpgradeProgramSelectors::readsMagicText()
{
    UpgradeCamera cam;
    QVERIFY(cam.ok);
    Record buf;
    buf.fill(0xEE);
    QVERIFY(cam.device->transFileMagicGet(buf.data()));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buf.data()), 18),
             QByteArray("010203.VX_upgrade", 18));
}

void TestUpgradeProgramSelectors::uploadsFileThroughStartAndPackets()
{
    UpgradeCamera cam;
    QVERIFY(cam.ok);
    QByteArray data;
    for (int i = 0; i < 105; ++i)
        data.append(char(i * 5 + 1));
    const QByteArray path("/tmp/upload.bin");

    Record reset = upgradeCommand(8);
    QVERIFY(cam.device->ugUpCmd(reset.data()));
    Record start = uploadStart(uint32_t(data.size()), path);
    QVERIFY(cam.device->transFileStart(start.data()));
    for (int seq = 1; (seq - 1) * 52 < data.size(); ++seq) {
        Record packet = uploadPacket(uint32_t(seq), data.mid((seq - 1) * 52, 52));
        QCOMPARE(cam.device->transFileTrans(packet.data()), 0);
    }
    UpgradeFileUpState state;
    QCOMPARE(cam.device->transFileTransStateGet(&state), 0);
    QCOMPARE(int(state.state), int(UpgradeFileUpState::Complete));
    QCOMPARE(state.done_seq, 3u);
    QCOMPARE(state.file_len, uint32_t(data.size()));
    QCOMPARE(cam.camera->file(QString::fromLatin1(path)).value_or(QByteArray()), data);

    Record commandState;
    QVERIFY(cam.device->ugUpCmdState(commandState.data()));
}

void TestUpgradeProgramSelectors::downloadStateComesInHostOrder()
{
    UpgradeCamera cam;
    QVERIFY(cam.ok);
    const QByteArray path("/app/private/current.img");
    const QByteArray image(70000, 'i');
    QVERIFY(cam.camera->putFile(QString::fromLatin1(path), image));

    Record request = downloadRequest(0, uint32_t(image.size()), path);
    QVERIFY(cam.device->fileDownloadReq(request.data()));
    UpgradeFileDownloadState state;
    QVERIFY(cam.device->fileDownloadStateGet(&state));
    QCOMPARE(int(state.state), int(UpgradeFileDownloadState::Ready));
    QCOMPARE(state.file_len, uint32_t(image.size()));
    QCOMPARE(state.offset, 0u);
    QCOMPARE(state.pack_len, 262144u);
    QCOMPARE(state.fileName(), QString::fromLatin1(path));

    Record finish = downloadRequest(2, 0, path);
    QVERIFY(cam.device->fileDownloadReq(finish.data()));
}

void TestUpgradeProgramSelectors::shellCommandReachesCamera()
{
    UpgradeCamera cam;
    QVERIFY(cam.ok);
    Record command{};
    const QByteArray text("sync");
    std::memcpy(command.data(), text.constData(), size_t(text.size()));
    QVERIFY(cam.device->ugSyscall(command.data()));

    const auto records = cam.camera->requestRecords();
    QVERIFY(!records.isEmpty());
    QCOMPARE(int(records.last().kind), int(sim::SimRequestRecord::Shell));
    QCOMPARE(records.last().text, text);
}

void TestUpgradeProgramSelectors::failedTransferIsReported_data()
{
    QTest::addColumn<int>("operation");
    for (int i = 0; i < int(std::size(kOperations)); ++i)
        QTest::newRow(kOperations[i].name) << i;
}

void TestUpgradeProgramSelectors::failedTransferIsReported()
{
    QFETCH(int, operation);
    const Operation& op = kOperations[operation];

    UpgradeCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([&op](sim::SimFaults& f) {
        f.transferFaults.append(test::xuFault(op.selector, op.request, SimCountedFault::times(1)));
    });
    Record buf{};
    QTest::ignoreMessage(QtCriticalMsg, op.failure);
    QVERIFY(!op.call(*cam.device, buf.data()));

    const auto requests = cam.fx.requests(cam.camera->unitIds().extensionUnit, op.selector);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].request, op.request);
    QCOMPARE(requests[0].length, 60);
}

// A transfer that moves fewer than 60 bytes is a failure as well. (The fault strikes the read
// itself: uvcvideo asks the control's GET_LEN and GET_INFO before its first query.)
void TestUpgradeProgramSelectors::shortTransferIsFailure()
{
    UpgradeCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults([](sim::SimFaults& f) {
        f.transferFaults.append(
            test::xuFault(7, int(UvcRequest::GetCur), SimCountedFault::times(1), 4));
    });
    QTest::ignoreMessage(QtCriticalMsg, "getUpgradeProgramVer failed");
    QCOMPARE(cam.device->getUpgradeProgramVer(), 0u);
}

QTEST_GUILESS_MAIN(TestUpgradeProgramSelectors)
#include "tst_upgradeprogramselectors.moc"
