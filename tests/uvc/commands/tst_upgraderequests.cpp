// Upgrade and log requests against the simulated camera: the frames on the wire in USB and
// upgrade mode, what the camera takes note of, the pause between the two log commands, the
// blocking requests' answers, and the network-mode-only requests on a USB camera.
#include "comm/GlobalParams.h"
#include "tests/uvc/CommandCamera.h"
#include "uvc/net/NetControlPath.h"

#include <QtTest>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimRequestRecord;
using test::CommandCamera;

namespace {

// The camera's address on its link, as the address pool would have granted it.
void placeAt(UvcDevice& device, const QString& ip)
{
    DeviceIdentity id = device.identity();
    id.devIp = ip;
    device.setIdentity(id);
}

QList<SimRequestRecord> recordsOf(const sim::SimCamera& camera, SimRequestRecord::Kind kind)
{
    QList<SimRequestRecord> out;
    for (const SimRequestRecord& r : camera.requestRecords()) {
        if (r.kind == kind)
            out.append(r);
    }
    return out;
}

}  // namespace

class TestUpgradeRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void upgradeRequest_data();
    void upgradeRequest();
    void addressChange();
    void prepareLog_data();
    void prepareLog();
    void indicateUpgradeAndMode();
    void refusedBlockingRequest();
    void closedCameraReportsSendError();
    void networkOnlyRequestsOnUsbCamera();
    void networkModeWithoutAddress();
    void serverAddress_data();
    void serverAddress();

private:
    quint16 m_hostPort = 0;
};

void TestUpgradeRequests::initTestCase()
{
    m_hostPort = GlobalParams::get().host_port;
    GlobalParams::get().host_port = 10086;
}

void TestUpgradeRequests::cleanupTestCase()
{
    GlobalParams::get().host_port = m_hostPort;
}

// Frames from tests/uvc/command_vectors.py: a camera at 192.168.5.10 is told 192.168.5.20 and
// port 10086; mode 3 from the main system, 0 once the upgrader owns the camera (then written at
// once, flags as built).
void TestUpgradeRequests::upgradeRequest_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("serverMode");
    QTest::newRow("usb") << int(UvcDevice::DevModeUvc)
                         << QByteArray("aa00131000001e8300e880611405a8c0662703") << 3;
    QTest::newRow("upgrade") << int(UvcDevice::DevModeUpgrade)
                             << QByteArray("aa00131200007e4200e880611405a8c0662700") << 0;
}

void TestUpgradeRequests::upgradeRequest()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, frame);
    QFETCH(int, serverMode);
    CommandCamera cam;
    QVERIFY(cam.ok);
    placeAt(*cam.device, "192.168.5.10");
    cam.device->setDevMode(UvcDevice::DevMode(mode));

    QTest::ignoreMessage(QtInfoMsg, "Require device to upgrade: \"192.168.5.10\"");
    QCOMPARE(cam.device->reqDevUpgrade(), 0);
    if (mode == UvcDevice::DevModeUpgrade)
        QCOMPARE(cam.frameWrites().size(), 1);  // written before the call returned
    QTRY_COMPARE(cam.frameWrites().size(), 1);
    QCOMPARE(cam.frameWrites().at(0).toHex(), frame);
    QTRY_COMPARE(recordsOf(*cam.camera, SimRequestRecord::UpgradeRequest).size(), 1);
    const SimRequestRecord note = recordsOf(*cam.camera, SimRequestRecord::UpgradeRequest).at(0);
    QCOMPARE(note.address, QStringLiteral("192.168.5.20"));
    QCOMPARE(note.port, 10086);
    QCOMPARE(note.mode, serverMode);
}

void TestUpgradeRequests::addressChange()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QCOMPARE(cam.device->reqDevChangeIpAddr("192.168.5.10"), 0);
    QTRY_COMPARE(cam.frameWrites().size(), 1);
    QCOMPARE(cam.frameWrites().at(0).toHex(), QByteArray("aa0011100000fd9e00e880640a05a8c003"));
    QTRY_COMPARE(recordsOf(*cam.camera, SimRequestRecord::AddressChange).size(), 1);
    QCOMPARE(recordsOf(*cam.camera, SimRequestRecord::AddressChange).at(0).address,
             QStringLiteral("192.168.5.10"));
}

void TestUpgradeRequests::prepareLog_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("usb: queued") << int(UvcDevice::DevModeUvc);
    QTest::newRow("upgrade: written at once") << int(UvcDevice::DevModeUpgrade);
}

void TestUpgradeRequests::prepareLog()
{
    QFETCH(int, mode);
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.device->setDevMode(UvcDevice::DevMode(mode));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(cam.device->cameraPrepareLog(), 0);
    QVERIFY(clock.elapsed() >= 500);
    QTRY_COMPARE(cam.frameWrites().size(), 2);
    QCOMPARE(cam.frameWrites().at(0).toHex(),
             QByteArray("aa003c12000070fb00e111cd146370202f6170702f707269766174652f4c6f674661632a"
                        "202f6c6f672f61692f202d72662026000000000000000000"));
    QCOMPARE(cam.frameWrites().at(1).toHex(),
             QByteArray("aa003c120001997000e111cd146370202f666163746f72792f2a2e6a736f6e202f6c6f67"
                        "2f61692f2026000000000000000000000000000000000000"));
    const QList<sim::SimTraceRecord> writes = cam.xuRequests(CommandCamera::kFrameSelector,
                                                             UvcRequest::SetCur);
    // The device thread writes each frame on one of its passes, which a loaded machine may
    // delay: the gap shows the pause, not its exact length (checked above on the caller).
    QVERIFY(writes[1].tMs - writes[0].tMs >= 250);

    QTRY_COMPARE(recordsOf(*cam.camera, SimRequestRecord::LogPreparation).size(), 2);
    const QList<SimRequestRecord> notes = recordsOf(*cam.camera, SimRequestRecord::LogPreparation);
    QCOMPARE(notes[0].text, QByteArray("cp /app/private/LogFac* /log/ai/ -rf &"));
    QCOMPARE(notes[1].text, QByteArray("cp /factory/*.json /log/ai/ &"));
}

// Frames from tests/uvc/command_vectors.py; the answers are the camera's first reply byte.
void TestUpgradeRequests::indicateUpgradeAndMode()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.device->cameraIndicateUpgrade() >= 0);
    QCOMPARE(cam.frameWrites().at(0).toHex(), QByteArray("aa000d120000c80800e1800101"));
    QCOMPARE(recordsOf(*cam.camera, SimRequestRecord::IndicateUpgrade).size(), 1);

    cam.device->setSysType(UvcDevice::DevUgSys);  // no main-system check
    QVERIFY(cam.device->setUgMode(5) >= 0);
    QCOMPARE(cam.frameWrites().at(1).toHex(), QByteArray("aa000d1200016be100e8806605"));
    QCOMPARE(recordsOf(*cam.camera, SimRequestRecord::UpgradeMode).at(0).mode, 5);
}

void TestUpgradeRequests::refusedBlockingRequest()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.failCommand(0x8066, 9);
    QTest::ignoreMessage(QtCriticalMsg, "Error occurred in sendMsgSync, ret_val = 6");
    QCOMPARE(cam.device->setUgMode(1), -1);
    cam.updateFaults([](sim::SimFaults& f) {
        f.shortReplies = sim::SimCountedFault::times(1);
        f.shortBytes = 60;  // nothing after the result byte
    });
    QTest::ignoreMessage(QtCriticalMsg, "Reply too short: 0 data bytes, 1 needed");
    QCOMPARE(cam.device->cameraIndicateUpgrade(), -1);
}

void TestUpgradeRequests::closedCameraReportsSendError()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.device->close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not open yet"));
    QTest::ignoreMessage(QtCriticalMsg, "Error occurred in sendMsgAsync, ret_val = 2");
    QCOMPARE(cam.device->reqDevChangeIpAddr("192.168.5.10"), -1);
    // The log commands' send errors are only logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not open yet"));
    QTest::ignoreMessage(QtCriticalMsg, "Error occurred in sendMsgAsync, ret_val = 2");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not open yet"));
    QTest::ignoreMessage(QtCriticalMsg, "Error occurred in sendMsgAsync, ret_val = 2");
    QCOMPARE(cam.device->cameraPrepareLog(), 0);
}

void TestUpgradeRequests::networkOnlyRequestsOnUsbCamera()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QTest::ignoreMessage(QtWarningMsg, "Only supported in net mode");
    QCOMPARE(cam.device->getDevLogFile(), -1);
    QTest::ignoreMessage(QtWarningMsg, "Only supported in net mode");
    QCOMPARE(cam.device->reqDevReboot(), false);
    cam.device->setDevInited(false);
    QTest::ignoreMessage(QtWarningMsg, "Only supported in net mode");
    QCOMPARE(cam.device->reqDevReboot(), false);  // no initialisation check
    QVERIFY(cam.commandRequests().isEmpty());
}

// A network-mode camera takes the HTTP path; without an address its requests fail without a
// transfer of either kind.
void TestUpgradeRequests::networkModeWithoutAddress()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.waitForDeviceThread());
    cam.device->setDevMode(UvcDevice::DevModeNet);
    const char* notStarted = "Start http client request failed";
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Require device to upgrade"));
    QTest::ignoreMessage(QtCriticalMsg, notStarted);
    QCOMPARE(cam.device->reqDevUpgrade(), -1);
    QTest::ignoreMessage(QtCriticalMsg, notStarted);
    QCOMPARE(cam.device->reqDevChangeIpAddr("192.168.5.10"), -1);
    QTest::ignoreMessage(QtCriticalMsg, notStarted);
    QCOMPARE(cam.device->getDevLogFile(), -1);
    QCOMPARE(cam.device->reqDevReboot(), false);
    QTest::ignoreMessage(QtCriticalMsg, "Net mode not supported");
    QCOMPARE(cam.device->cameraPrepareLog(), -1);
    QVERIFY(cam.commandRequests().isEmpty());
}

void TestUpgradeRequests::serverAddress_data()
{
    QTest::addColumn<QString>("devIp");
    QTest::addColumn<QString>("server");
    QTest::newRow("link address") << "192.168.5.10"
                                  << "192.168.5.20";
    QTest::newRow("last part already 20") << "10.0.7.20"
                                          << "10.0.7.20";
}

void TestUpgradeRequests::serverAddress()
{
    QFETCH(QString, devIp);
    QFETCH(QString, server);
    QCOMPARE(UvcDevice::serverIpFor(devIp), server);
}

QTEST_GUILESS_MAIN(TestUpgradeRequests)
#include "tst_upgraderequests.moc"
