// The linux backend's video-control interface over the emulated uvcvideo kernel, compared with
// the simulated camera's own answers: extension-unit requests pass through the driver's query,
// camera-terminal and processing-unit requests are translated to V4L2 controls and back into
// UVC wire bytes (tst_linuxstandardcontrols holds them to the driver's rules).
#include "platform/linux/UvcControlMap.h"
#include "sim/faults/SimFaults.h"
#include "tests/package/LogCapture.h"
#include "tests/platform/linux/TwinCamera.h"
#include "tests/platform/linux/emulation/EmulatedUvcDevice.h"
#include "tests/uvc/XuFault.h"
#include "uvc/commands/StandardControlTable.h"

#include <QtTest>

#include <linux/videodev2.h>

using namespace vexa::pc;
using platform::UvcControlMap;
using platform::UvcRequest;
using test::TwinCamera;

namespace {

constexpr double kFastGimbal = 100.0;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

}  // namespace

class TestLinuxVideoControl : public QObject
{
    Q_OBJECT

private slots:
    void mapHasARowForEveryStandardControl();
    void panTiltAbsoluteIsOneValueOfTwoControls();
    void infoIsWhatTheDriverTells_data();
    void infoIsWhatTheDriverTells();
    void valuesOutsideTheRangeAreRefused_data();
    void valuesOutsideTheRangeAreRefused();
    void unitIdsComeFromTheDescriptors();
    void extensionUnitRequestsPassThrough_data();
    void extensionUnitRequestsPassThrough();
    void stalledRequestsFail_data();
    void stalledRequestsFail();
    void stallsCarryTheCamerasReason_data();
    void stallsCarryTheCamerasReason();
    void shortExtensionUnitRepliesCountAsShort();
    void requestsFailOnceTheCameraIsGone();
    void repeatedFailuresAreWarnedOnce();
};

// The table of the camera code and the backend's map name the same controls the same way.
void TestLinuxVideoControl::mapHasARowForEveryStandardControl()
{
    for (int i = 0; i < kStandardControlCount; ++i) {
        const StandardControlRow& row = kStandardControls[i];
        const auto unit = row.unit == UvcUnitKind::CameraTerminal
                              ? UvcControlMap::Unit::CameraTerminal
                              : UvcControlMap::Unit::ProcessingUnit;
        const UvcControlMap::Row* mapped = UvcControlMap::find(unit, row.selector);
        QVERIFY2(mapped != nullptr, row.name);
        QCOMPARE(mapped->length, row.length);
        QCOMPARE(int(mapped->bmControlsBit), row.bmControlsBit);
        QCOMPARE(QByteArray(mapped->name), QByteArray(row.name));
    }
    QCOMPARE(int(UvcControlMap::end() - UvcControlMap::begin()), kStandardControlCount);
}

// Pan and tilt, signed 32-bit arc seconds, are written as one UVC value in one request (the
// driver reads the value first, as it does for every control of which a V4L2 control covers only
// some bits). The camera reports where its gimbal is, which reaches a new position after a
// while; it says that the value changes by itself (GET_INFO), so the driver asks it again at
// every read.
void TestLinuxVideoControl::panTiltAbsoluteIsOneValueOfTwoControls()
{
    sim::SimCameraConfig config;
    config.controls.autoUpdate = sim::SimControlOptions::selfChangingControls();
    TwinCamera twin(config);
    QVERIFY(twin.ready());
    twin.camera->setTimeScale(kFastGimbal);
    const uint8_t ct = twin.camera->unitIds().cameraTerminal;
    const QByteArray there = hex("e0 a5 01 00 60 73 ff ff");  // 30 degrees right, 10 down
    twin.sim.bus().trace().clear();
    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, ct, 0x0D, 8, there).result, 8);
    const QList<sim::SimTraceRecord> sent = twin.sim.bus().trace().records();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.first().request, UvcRequest::GetCur);
    QCOMPARE(sent.last().request, UvcRequest::SetCur);
    QCOMPARE(sent.last().data.toHex(' '), there.toHex(' '));
    QTRY_COMPARE(twin.viaSim(UvcRequest::GetCur, ct, 0x0D, 8).data.toHex(' '), there.toHex(' '));

    const QByteArray back = hex("60 a9 f6 ff a0 f1 04 00");  // -170 and 90 degrees
    QCOMPARE(twin.viaSim(UvcRequest::SetCur, ct, 0x0D, 8, back).result, 8);
    QTRY_COMPARE(twin.viaLinux(UvcRequest::GetCur, ct, 0x0D, 8).data.toHex(' '), back.toHex(' '));
    QCOMPARE(twin.viaLinux(UvcRequest::GetMin, ct, 0x0D, 8).data.toHex(' '),
             hex("60 a9 f6 ff 60 0e fb ff").toHex(' '));
}

void TestLinuxVideoControl::infoIsWhatTheDriverTells_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("cameraInfo");  // the camera's GET_INFO answer; -1 its usual 0x03
    QTest::addColumn<int>("info");
    // GET_INFO bits: 0 GET, 1 SET, 2 disabled by an automatic mode, 3 changes on its own.
    QTest::newRow("zoom as the camera gives it") << 0x0B << -1 << 0x03;
    QTest::newRow("focus while auto focus is on") << 0x06 << -1 << 0x07;
    QTest::newRow("read-only") << 0x0B << 0x01 << 0x01;
    QTest::newRow("write-only") << 0x0B << 0x02 << 0x02;
    QTest::newRow("read-only pan/tilt") << 0x0D << 0x01 << 0x01;
    // uvcvideo keeps the bit to itself: no V4L2 flag carries it.
    QTest::newRow("auto-update bit") << 0x0B << 0x0B << 0x03;
}

void TestLinuxVideoControl::infoIsWhatTheDriverTells()
{
    QFETCH(int, selector);
    QFETCH(int, cameraInfo);
    QFETCH(int, info);
    sim::SimCameraConfig config;
    if (cameraInfo >= 0)
        config.controls.info = {
            {sim::SimUnitKind::CameraTerminal, uint8_t(selector), uint8_t(cameraInfo)}};
    TwinCamera twin(config);
    QVERIFY(twin.ready());
    const uint8_t ct = twin.camera->unitIds().cameraTerminal;
    QCOMPARE(twin.viaSim(UvcRequest::GetInfo, ct, uint8_t(selector), 1).data,
             QByteArray(1, char(cameraInfo >= 0 ? cameraInfo : 0x03)));
    const TwinCamera::Answer answer = twin.viaLinux(UvcRequest::GetInfo, ct, uint8_t(selector), 1);
    QCOMPARE(answer.result, 1);
    QCOMPARE(int(uint8_t(answer.data.at(0))), info);
}

void TestLinuxVideoControl::valuesOutsideTheRangeAreRefused_data()
{
    QTest::addColumn<int>("unitKind");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("focus 300 of 0..255") << 1 << 0x06 << hex("2c 01");
    QTest::newRow("brightness -65 of -64..64") << 2 << 0x02 << hex("bf ff");
    QTest::newRow("two exposure modes at once") << 1 << 0x02 << hex("03");
    QTest::newRow("no such exposure mode") << 1 << 0x02 << hex("10");
    QTest::newRow("tilt beyond its range") << 1 << 0x0D << hex("00 00 00 00 00 00 10 00");
}

// V4L2 would bring such a value into the range; the camera refuses it, and so does the backend.
// (Auto focus is off, so that focus may be written at all.)
void TestLinuxVideoControl::valuesOutsideTheRangeAreRefused()
{
    QFETCH(int, unitKind);
    QFETCH(int, selector);
    QFETCH(QByteArray, value);
    TwinCamera twin;
    QVERIFY(twin.ready());
    QVERIFY(twin.camera->setControlValue(sim::SimUnitKind::CameraTerminal, 0x08, 0));
    const uint8_t unit = unitKind == 1 ? twin.camera->unitIds().cameraTerminal
                                       : twin.camera->unitIds().processingUnit;
    const QByteArray before =
        twin.viaSim(UvcRequest::GetCur, unit, uint8_t(selector), value.size()).data;
    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, unit, uint8_t(selector), value.size(), value).result,
             -1);
    QCOMPARE(twin.viaSim(UvcRequest::SetCur, unit, uint8_t(selector), value.size(), value).result,
             -1);
    QCOMPARE(twin.viaSim(UvcRequest::GetCur, unit, uint8_t(selector), value.size()).data, before);
}

void TestLinuxVideoControl::unitIdsComeFromTheDescriptors()
{
    sim::SimCameraConfig config;
    config.descriptorVariant = sim::DescriptorVariant::OtherProcessingUnitId;
    TwinCamera twin(config);
    QVERIFY(twin.ready());
    QCOMPARE(twin.linuxControl->classDescriptors(), twin.camera->classDescriptors());
    QCOMPARE(twin.linuxControl->interfaceNumber(), twin.camera->interfaceNumber());
    QCOMPARE(int(twin.camera->unitIds().processingUnit), 5);
    QVERIFY(twin.camera->setControlValue(sim::SimUnitKind::ProcessingUnit, 0x02, -17));
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, 5, 0x02, 2).data.toHex(' '),
             hex("ef ff").toHex(' '));
    // Unit 2 is no unit of this camera: the driver has no extension unit 2 either.
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, 2, 0x02, 2).result, -1);
}

void TestLinuxVideoControl::extensionUnitRequestsPassThrough_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("succeeds");
    const int standard = int(sim::DescriptorVariant::Standard);
    QTest::newRow("GET_LEN") << standard << 6 << int(UvcRequest::GetLen) << 2 << 2 << true;
    QTest::newRow("GET_INFO") << standard << 6 << int(UvcRequest::GetInfo) << 5 << 1 << true;
    QTest::newRow("status record") << standard << 6 << int(UvcRequest::GetCur) << 6 << 60 << true;
    QTest::newRow("GET_DEF") << standard << 6 << int(UvcRequest::GetDef) << 7 << 60 << true;
    QTest::newRow("wrong size") << standard << 6 << int(UvcRequest::GetCur) << 6 << 59 << false;
    QTest::newRow("GET_LEN of the value's size")
        << standard << 6 << int(UvcRequest::GetLen) << 2 << 60 << false;
    QTest::newRow("selector beyond the unit's controls")
        << standard << 6 << int(UvcRequest::GetCur) << 8 << 60 << false;
    QTest::newRow("no such unit") << standard << 9 << int(UvcRequest::GetCur) << 2 << 60 << false;
    QTest::newRow("another vendor's extension unit that answers nothing")
        << int(sim::DescriptorVariant::TwoExtensionUnits) << 4 << int(UvcRequest::GetCur) << 1 << 60
        << false;
}

void TestLinuxVideoControl::extensionUnitRequestsPassThrough()
{
    QFETCH(int, variant);
    QFETCH(int, unit);
    QFETCH(int, request);
    QFETCH(int, selector);
    QFETCH(int, length);
    QFETCH(bool, succeeds);
    sim::SimCameraConfig config;
    config.descriptorVariant = sim::DescriptorVariant(variant);
    TwinCamera twin(config);
    QVERIFY(twin.ready());
    const auto code = UvcRequest(request);
    const TwinCamera::Answer linux = twin.viaLinux(code, uint8_t(unit), uint8_t(selector), length);
    QCOMPARE(linux.result, succeeds ? length : -1);
    if (!succeeds)
        return;
    const TwinCamera::Answer sim = twin.viaSim(code, uint8_t(unit), uint8_t(selector), length);
    QCOMPARE(linux.data.toHex(' '), sim.data.toHex(' '));
    // The request reached the camera through the bus, traced like the sim backend's.
    const QList<sim::SimTraceRecord> trace = twin.sim.bus().trace().records();
    QVERIFY(trace.size() >= 2);
    const sim::SimTraceRecord& viaLinux = trace.at(trace.size() - 2);
    QCOMPARE(viaLinux.unit, unit);
    QCOMPARE(viaLinux.selector, selector);
    QCOMPARE(viaLinux.request, code);
    QCOMPARE(viaLinux.data, linux.data);
}

void TestLinuxVideoControl::stalledRequestsFail_data()
{
    QTest::addColumn<int>("unitKind");  // sim::SimTransferTarget's unit
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("length");
    const int xu = sim::SimTransferTarget::ExtensionUnit;
    const int ct = sim::SimTransferTarget::CameraTerminal;
    const int pu = sim::SimTransferTarget::ProcessingUnit;
    QTest::newRow("extension unit GET_CUR") << xu << int(UvcRequest::GetCur) << 6 << 60;
    QTest::newRow("extension unit SET_CUR") << xu << int(UvcRequest::SetCur) << 2 << 60;
    QTest::newRow("brightness GET_CUR") << pu << int(UvcRequest::GetCur) << 0x02 << 2;
    QTest::newRow("zoom SET_CUR") << ct << int(UvcRequest::SetCur) << 0x0B << 2;
    QTest::newRow("pan/tilt SET_CUR") << ct << int(UvcRequest::SetCur) << 0x0D << 8;
}

// A request the camera stalls fails, on either path; the next one goes through.
void TestLinuxVideoControl::stalledRequestsFail()
{
    QFETCH(int, unitKind);
    QFETCH(int, request);
    QFETCH(int, selector);
    QFETCH(int, length);
    TwinCamera twin;
    QVERIFY(twin.ready());
    const sim::SimUnitIds ids = twin.camera->unitIds();
    const uint8_t unit = unitKind == sim::SimTransferTarget::ExtensionUnit    ? ids.extensionUnit
                         : unitKind == sim::SimTransferTarget::CameraTerminal ? ids.cameraTerminal
                                                                              : ids.processingUnit;
    const auto code = UvcRequest(request);
    // For SET_CUR, the value the camera holds: a value it takes.
    const QByteArray value =
        code == UvcRequest::SetCur && unitKind != sim::SimTransferTarget::ExtensionUnit
            ? twin.viaSim(UvcRequest::GetCur, unit, uint8_t(selector), length).data
            : QByteArray(length, '\0');
    sim::SimTransferFault fault;
    fault.target.unit = unitKind;
    fault.target.selector = selector;
    fault.target.request = request;
    fault.count = sim::SimCountedFault::times(1);
    twin.camera->updateFaults([&](sim::SimFaults& f) { f.transferFaults << fault; });
    QCOMPARE(twin.viaLinux(code, unit, uint8_t(selector), length, value).result, -1);
    QCOMPARE(twin.viaLinux(code, unit, uint8_t(selector), length, value).result, length);
}

void TestLinuxVideoControl::stallsCarryTheCamerasReason_data()
{
    QTest::addColumn<int>("code");  // the camera's request error code; -1: its own refusal
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("error");
    // uvc_video.c:102-121 turns the request error code control's answer into the errno.
    const QByteArray frame(60, '\0');
    QTest::newRow("not ready") << 1 << 2 << frame << "EBUSY";
    QTest::newRow("wrong state") << 2 << 2 << frame << "EILSEQ";
    QTest::newRow("power") << 3 << 2 << frame << "EREMOTE";
    QTest::newRow("out of range") << 4 << 2 << frame << "ERANGE";
    QTest::newRow("invalid control") << 6 << 2 << frame << "EIO";
    QTest::newRow("invalid value within range") << 8 << 2 << frame << "EINVAL";
    QTest::newRow("unknown") << 0xFF << 2 << frame << "EPIPE";
    // Power-line frequency's driver menu has "auto" (3) on a UVC 1.5 camera whatever the camera
    // takes: this one takes 0..2 and refuses 3 as out of range.
    QTest::newRow("power-line frequency auto") << -1 << 0x05 << hex("03") << "ERANGE";
}

// The errno, and what it means, reaches the log: the camera code above sees only a failure.
void TestLinuxVideoControl::stallsCarryTheCamerasReason()
{
    QFETCH(int, code);
    QFETCH(int, selector);
    QFETCH(QByteArray, value);
    QFETCH(QString, error);
    TwinCamera twin;
    QVERIFY(twin.ready());
    const sim::SimUnitIds ids = twin.camera->unitIds();
    const bool standard = code < 0;
    if (!standard) {
        sim::SimTransferFault fault = test::xuFault(selector, UvcRequest::SetCur,
                                                    sim::SimCountedFault::times(1));
        fault.errorCode = uint8_t(code);
        twin.camera->updateFaults([&](sim::SimFaults& f) { f.transferFaults << fault; });
    }
    test::LogCapture log;
    const uint8_t unit = standard ? ids.processingUnit : ids.extensionUnit;
    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, unit, uint8_t(selector), value.size(), value).result,
             -1);
    const QStringList warnings = log.messages(QtWarningMsg);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(error + QLatin1String(" (")), qPrintable(warnings.first()));
}

// uvcvideo 6.1 passes a short reply on as its byte count, with the rest of the buffer its own:
// the backend counts it as short and leaves none of the driver's bytes behind.
void TestLinuxVideoControl::shortExtensionUnitRepliesCountAsShort()
{
    TwinCamera twin;
    QVERIFY(twin.ready());
    const uint8_t xu = twin.camera->unitIds().extensionUnit;
    const QByteArray whole = twin.viaSim(UvcRequest::GetCur, xu, 6, 60).data;
    twin.camera->updateFaults([](sim::SimFaults& f) {
        f.transferFaults << test::xuFault(6, UvcRequest::GetCur, sim::SimCountedFault::times(1),
                                          30);
    });
    QByteArray buffer(60, char(0xA5));
    QCOMPARE(twin.linuxControl->request(UvcRequest::GetCur, xu, 6,
                                        reinterpret_cast<uint8_t*>(buffer.data()), 60),
             30);
    QCOMPARE(buffer.left(30).toHex(' '), whole.left(30).toHex(' '));
    QCOMPARE(buffer.mid(30), QByteArray(30, '\0'));
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, xu, 6, 60).result, 60);
}

void TestLinuxVideoControl::requestsFailOnceTheCameraIsGone()
{
    TwinCamera twin;
    QVERIFY(twin.ready());
    const sim::SimUnitIds ids = twin.camera->unitIds();
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ids.extensionUnit, 6, 60).result, 60);
    QVERIFY(twin.sim.bus().detach(twin.camera->locationId()));
    QVERIFY(twin.emulation.kernel().waitAbsent(twin.camera->locationId()));
    test::LogCapture log;
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ids.extensionUnit, 6, 60).result, -1);
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ids.extensionUnit, 2, 60).result, -1);
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ids.processingUnit, 0x02, 2).result, -1);
    QVERIFY(!twin.emulation.backend()->usbBus().openVideoControl(twin.ref));
    // Said once, with the errno, not once a request.
    const QStringList warnings = log.messages(QtWarningMsg);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains(QLatin1String("ENODEV")));
}

// A request the camera keeps refusing is a warning the first time and a debug line after.
void TestLinuxVideoControl::repeatedFailuresAreWarnedOnce()
{
    TwinCamera twin;
    QVERIFY(twin.ready());
    test::LogCapture log;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(
            twin.viaLinux(UvcRequest::GetCur, twin.camera->unitIds().extensionUnit, 6, 59).result,
            -1);
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);
    QCOMPARE(log.messages(QtDebugMsg).filter(QLatin1String("ENOBUFS")).size(), 2);
}

QTEST_GUILESS_MAIN(TestLinuxVideoControl)
#include "tst_linuxvideocontrol.moc"
