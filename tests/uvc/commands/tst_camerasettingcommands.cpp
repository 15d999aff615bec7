// Run status, factory reset and face focus frames, and the anti-flicker and focus controls,
// against the simulated camera: bytes on the wire, blocking and named-slot answers, refused
// answers, and what the camera reports afterwards.
#include "tests/uvc/CommandCamera.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimField;
using sim::SimTransferTarget;
using test::CommandCamera;
using test::slotName;

using test::Command;

namespace {

constexpr int kFocusAbsolute = 0x06;
constexpr int kFocusAuto = 0x08;
constexpr int kPowerLine = 0x05;
constexpr int kRunStateByte = 9;  // Vuro layout

class StatusReceiver : public QObject
{
    Q_OBJECT

public:
    QList<int> statuses;
    QList<int> faceFocus;

public slots:
    void onDevStatusUpdate(int status) { statuses.append(status); }
    void onFaceFocusUpdate(int on) { faceFocus.append(on); }
};

}  // namespace

class TestCameraSettingCommands : public QObject
{
    Q_OBJECT

private slots:
    void framesOnTheWire_data();
    void framesOnTheWire();
    void runStatusRoundTrip();
    void runStatusToNamedSlot();
    void failedRunStatusQuery();
    void faceFocusRoundTrip();
    void failedFaceFocusQuery();
    void factoryResetRestoresSettings();
    void factoryResetWithoutAnswerFails();
    void antiFlicker_data();
    void antiFlicker();
    void focusRatioWrites_data();
    void focusRatioWrites();
    void focusRatioReads_data();
    void focusRatioReads();
    void autoFocus();
    void failedFocusRange();
};

// Expected frames from tests/uvc/command_vectors.py (sequence 0).
void TestCameraSettingCommands::framesOnTheWire_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("factory reset")
        << Command([](UvcDevice& d) { return d.cameraRestoreFactorySettings(); })
        << QByteArray("aa000d120000b5ab00e113c401");
    QTest::newRow("sleep") << Command([](UvcDevice& d) {
        return d.cameraSetDevRunStatus(UvcDevice::DevStatusSleep);
    }) << QByteArray("aa000e100000bc1b00e113c20103");
    QTest::newRow("wake") << Command([](UvcDevice& d) {
        return d.cameraSetDevRunStatus(UvcDevice::DevStatusRun);
    }) << QByteArray("aa000e1000007d9a00e113c20101");
    QTest::newRow("face focus on")
        << Command([](UvcDevice& d) { return d.cameraSetFaceFocus(true); })
        << QByteArray("aa000d1000001f0400e113d201");
    QTest::newRow("run status query") << Command([](UvcDevice& d) {
        int status = 0;
        return d.cameraGetDevRunStatus(&status, {}, nullptr, UvcDevice::GetSync);
    }) << QByteArray("aa000e120000955100e113c20000");
    QTest::newRow("face focus query") << Command([](UvcDevice& d) {
        return d.cameraGetFaceFocus({}, nullptr, UvcDevice::GetSync);
    }) << QByteArray("aa000c12000080c800e111d2");
}

void TestCameraSettingCommands::framesOnTheWire()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, frame);
    CommandCamera cam;
    QVERIFY(cam.ok);
    QCOMPARE(command(*cam.device), 0);
    QTRY_COMPARE(cam.frameWrites().size(), 1);
    QCOMPARE(cam.frameWrites().at(0).toHex(), frame);
}

void TestCameraSettingCommands::runStatusRoundTrip()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    UvcDevice& dev = *cam.device;
    int status = 0;
    QCOMPARE(dev.cameraGetDevRunStatus(&status, {}, nullptr, UvcDevice::GetSync), 0);
    QCOMPARE(status, 1);

    QCOMPARE(dev.cameraSetDevRunStatus(UvcDevice::DevStatusSleep), 0);
    QTRY_COMPARE(int(cam.status().u8(kRunStateByte)), 3);
    QCOMPARE(dev.cameraGetDevRunStatus(&status, {}, nullptr, UvcDevice::GetSync), 0);
    QCOMPARE(status, 3);

    QCOMPARE(dev.cameraSetDevRunStatus(UvcDevice::DevStatusRun), 0);
    QTRY_COMPARE(int(cam.status().u8(kRunStateByte)), 1);
    QCOMPARE(dev.cameraGetDevRunStatus(&status, {}, nullptr, UvcDevice::GetSync), 0);
    QCOMPARE(status, 1);
}

void TestCameraSettingCommands::runStatusToNamedSlot()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    StatusReceiver receiver;
    QVERIFY(cam.camera->setField(SimField::RunState, 3));
    QCOMPARE(cam.device->cameraGetDevRunStatus(nullptr, slotName("onDevStatusUpdate"), &receiver,
                                               UvcDevice::GetNonBlock),
             0);
    QTRY_COMPARE(receiver.statuses, QList<int>{3});
    QCOMPARE(cam.frameWrites().at(0).toHex(), QByteArray("aa000e120000955100e113c20000"));
}

void TestCameraSettingCommands::failedRunStatusQuery()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    int status = 7;
    QCOMPARE(cam.device->cameraGetDevRunStatus(nullptr, {}, nullptr, UvcDevice::GetSync), -1);
    QVERIFY(cam.commandRequests().isEmpty());

    cam.failCommand(0x13C2, 2);
    QTest::ignoreMessage(QtCriticalMsg, "Error occurred in sendMsgSync, ret_val = 6");
    QCOMPARE(cam.device->cameraGetDevRunStatus(&status, {}, nullptr, UvcDevice::GetSync), -1);
    QCOMPARE(status, -1);

    StatusReceiver receiver;
    QTest::ignoreMessage(QtCriticalMsg,
                         "Error response = 2 in cmd set Camera, cmd id SET_CAMERA_DEVSTATUS");
    QCOMPARE(cam.device->cameraGetDevRunStatus(nullptr, slotName("onDevStatusUpdate"), &receiver,
                                               UvcDevice::GetNonBlock),
             0);
    QTRY_COMPARE(cam.device->pendingFrames(), 0);
    QVERIFY(receiver.statuses.isEmpty());
}

void TestCameraSettingCommands::faceFocusRoundTrip()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    UvcDevice& dev = *cam.device;
    QCOMPARE(dev.cameraGetFaceFocus({}, nullptr, UvcDevice::GetSync), 0);
    QCOMPARE(dev.cameraSetFaceFocus(true), 0);
    QTRY_COMPARE(int(cam.status().u8(13)), 1);
    QCOMPARE(dev.cameraGetFaceFocus({}, nullptr, UvcDevice::GetSync), 1);

    StatusReceiver receiver;
    QCOMPARE(
        dev.cameraGetFaceFocus(slotName("onFaceFocusUpdate"), &receiver, UvcDevice::GetNonBlock),
        0);
    QTRY_COMPARE(receiver.faceFocus, QList<int>{1});
}

// A failed blocking face-focus query reads as face focus off.
void TestCameraSettingCommands::failedFaceFocusQuery()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.camera->setField(SimField::FaceFocus, 1);
    cam.failCommand(0x11D2, 5);
    QTest::ignoreMessage(QtCriticalMsg, "Error occurred in sendMsgSync, ret_val = 6");
    QCOMPARE(cam.device->cameraGetFaceFocus({}, nullptr, UvcDevice::GetSync), 0);

    StatusReceiver receiver;
    QTest::ignoreMessage(QtCriticalMsg,
                         "Error response = 5 in cmd set Camera, cmd id GET_CAMERA_FACEFOCUS");
    QCOMPARE(cam.device->cameraGetFaceFocus(slotName("onFaceFocusUpdate"), &receiver,
                                            UvcDevice::GetNonBlock),
             0);
    QTRY_COMPARE(cam.device->pendingFrames(), 0);
    QVERIFY(receiver.faceFocus.isEmpty());
}

void TestCameraSettingCommands::factoryResetRestoresSettings()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QCOMPARE(cam.device->cameraSetHdr(true), 0);
    QCOMPARE(cam.device->cameraSetSuspendTime(600), 0);
    QCOMPARE(int(cam.status().u8(6)), 1);
    const int defaultSleep =
        sim::SimCameraState(cam.camera->model(), {}, {}).field(SimField::SleepTime);
    QCOMPARE(cam.device->cameraRestoreFactorySettings(), 0);
    QTRY_COMPARE(int(cam.status().u8(6)), 0);
    QCOMPARE(int(cam.status().s16(10)), defaultSleep);
}

// The reset is taken only on the camera's word: a reply that never comes is a failure.
void TestCameraSettingCommands::factoryResetWithoutAnswerFails()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.camera->updateFaults(
        [](sim::SimFaults& f) { f.dropReplies = sim::SimCountedFault::always(); });
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("Error occurred in sendMsgSync, ret_val = 5$"));
    QCOMPARE(cam.device->cameraRestoreFactorySettings(), -1);
}

void TestCameraSettingCommands::antiFlicker_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("statusByte");
    QTest::newRow("vuro") << "vuro" << 3;
    QTest::newRow("sela") << "sela" << 7;
}

void TestCameraSettingCommands::antiFlicker()
{
    QFETCH(QString, model);
    QFETCH(int, statusByte);
    CommandCamera cam(test::modelConfig(model));
    QVERIFY(cam.ok);
    for (const int mode : {2, 0, 1}) {
        QCOMPARE(cam.device->cameraSetAntiFlicker(mode), 0);
        const QList<sim::SimTraceRecord> writes = cam.fx.requests(cam.pu(), kPowerLine,
                                                                  UvcRequest::SetCur);
        QCOMPARE(writes.last().data, QByteArray(1, char(mode)));
        QCOMPARE(cam.device->cameraGetAntiFlicker(), mode);
        QCOMPARE(int(cam.status().u8(statusByte)), mode);
    }
    QCOMPARE(cam.device->cameraSetAntiFlicker(3), -1);  // out of the camera's range: refused
    cam.failTransfers(SimTransferTarget::ProcessingUnit, kPowerLine, UvcRequest::GetCur, -1, 1);
    QCOMPARE(cam.device->cameraGetAntiFlicker(), -1);
}

// The vuro's FOCUS_ABSOLUTE range is 0..255 (tests/uvc/command_vectors.py).
void TestCameraSettingCommands::focusRatioWrites_data()
{
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("statusFocus");
    QTest::newRow("33 truncates") << 33 << QByteArray("5400") << 84;
    QTest::newRow("100 is the maximum") << 100 << QByteArray("ff00") << 255;
    QTest::newRow("0 is the minimum") << 0 << QByteArray("0000") << 0;
}

void TestCameraSettingCommands::focusRatioWrites()
{
    QFETCH(int, ratio);
    QFETCH(QByteArray, written);
    QFETCH(int, statusFocus);
    CommandCamera cam;
    QVERIFY(cam.ok);
    QCOMPARE(cam.device->cameraSetFocusRatio(ratio), 0);
    const QList<sim::SimTraceRecord> writes = cam.fx.requests(cam.ct(), kFocusAbsolute,
                                                              UvcRequest::SetCur);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].data.toHex(), written);
    QCOMPARE(int(cam.status().u8(15)), statusFocus);
    QCOMPARE(cam.device->focusRange().max, int64_t(255));
}

void TestCameraSettingCommands::focusRatioReads_data()
{
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("ratio");
    QTest::newRow("200 truncates") << 200 << 78;
    QTest::newRow("maximum") << 255 << 100;
    QTest::newRow("minimum") << 0 << 0;
}

void TestCameraSettingCommands::focusRatioReads()
{
    QFETCH(int, focus);
    QFETCH(int, ratio);
    CommandCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->setField(SimField::ManualFocus, focus));
    QVERIFY(cam.camera->setField(SimField::AutoFocus, 0));
    uint8_t autoFocus = 9;
    QCOMPARE(cam.device->cameraGetFocusRatio(&autoFocus), ratio);
    QCOMPARE(int(autoFocus), 0);
    QCOMPARE(cam.device->cameraGetFocusRatio(nullptr), ratio);
    // The range is read once.
    QCOMPARE(cam.fx.requests(cam.ct(), kFocusAbsolute, UvcRequest::GetMin).size(), 1);
}

void TestCameraSettingCommands::autoFocus()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QCOMPARE(cam.device->cameraSetAutoFocus(false), 0);
    QCOMPARE(cam.fx.requests(cam.ct(), kFocusAuto, UvcRequest::SetCur).last().data,
             QByteArray(1, '\0'));
    QCOMPARE(cam.device->cameraGetAutoFocus(), 0);
    QCOMPARE(cam.device->cameraSetAutoFocus(true), 0);
    QCOMPARE(cam.device->cameraGetAutoFocus(), 1);
    uint8_t autoFocus = 0;
    QVERIFY(cam.device->cameraGetFocusRatio(&autoFocus) >= 0);
    QCOMPARE(int(autoFocus), 1);
}

void TestCameraSettingCommands::failedFocusRange()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.failTransfers(SimTransferTarget::CameraTerminal, kFocusAbsolute, UvcRequest::GetMin, -1, 3);
    QCOMPARE(cam.device->cameraFocusRangeGet(), false);
    QTest::ignoreMessage(QtCriticalMsg, "get focus range failed");
    QCOMPARE(cam.device->cameraSetFocusRatio(50), -1);
    QTest::ignoreMessage(QtCriticalMsg, "get focus range failed");
    QCOMPARE(cam.device->cameraGetFocusRatio(nullptr), -1);
    QVERIFY(cam.fx.requests(cam.ct(), kFocusAbsolute, UvcRequest::SetCur).isEmpty());
    QCOMPARE(cam.device->cameraSetAutoFocus(true), 0);  // the fault is used up
}

QTEST_GUILESS_MAIN(TestCameraSettingCommands)
#include "tst_camerasettingcommands.moc"
