// The linux backend's video-control interface over the emulated uvcvideo kernel, compared with
// the simulated camera's own answers: extension-unit requests pass through the driver's query,
// camera-terminal and processing-unit requests are translated to V4L2 controls and back into
// UVC wire bytes.
#include "platform/linux/UvcControlMap.h"
#include "sim/faults/SimFaults.h"
#include "tests/package/LogCapture.h"
#include "tests/platform/linux/TwinCamera.h"
#include "tests/platform/linux/emulation/EmulatedUvcDevice.h"
#include "uvc/commands/StandardControlTable.h"

#include <QtTest>

#include <linux/videodev2.h>

using namespace vexa::pc;
using platform::UvcControlMap;
using platform::UvcRequest;
using test::TwinCamera;

namespace {

constexpr double kFastGimbal = 100.0;

const QList<UvcRequest> kGets{UvcRequest::GetInfo, UvcRequest::GetLen, UvcRequest::GetMin, UvcRequest::GetMax,
                              UvcRequest::GetRes, UvcRequest::GetDef, UvcRequest::GetCur};

int lengthOf(UvcRequest request, int valueLength)
{
    return request == UvcRequest::GetInfo ? 1 : request == UvcRequest::GetLen ? 2 : valueLength;
}

uint8_t unitOf(const TwinCamera& twin, const StandardControlRow& row)
{
    const sim::SimUnitIds ids = twin.camera->unitIds();
    return row.unit == UvcUnitKind::CameraTerminal ? ids.cameraTerminal : ids.processingUnit;
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A value the control takes that differs from `current`: its maximum, or its minimum when it is
// at its maximum; for the exposure-mode bitmap manual or auto.
QByteArray otherValue(TwinCamera& twin, uint8_t unit, const StandardControlRow& row, const QByteArray& current)
{
    if (row.selector == 0x02 && row.unit == UvcUnitKind::CameraTerminal)
        return QByteArray(1, current == QByteArray(1, 1) ? 2 : 1);
    const QByteArray max = twin.viaSim(UvcRequest::GetMax, unit, row.selector, row.length).data;
    return max != current ? max : twin.viaSim(UvcRequest::GetMin, unit, row.selector, row.length).data;
}

}  // namespace

class TestLinuxVideoControl : public QObject
{
    Q_OBJECT

private slots:
    void mapHasARowForEveryStandardControl();
    void standardControlsAnswerAsTheCamera_data();
    void standardControlsAnswerAsTheCamera();
    void relativeControlsCarryDirectionAndSpeed_data();
    void relativeControlsCarryDirectionAndSpeed();
    void panTiltAbsoluteIsOneValueOfTwoControls();
    void infoFollowsTheControlFlags_data();
    void infoFollowsTheControlFlags();
    void valuesOutsideTheRangeAreRefused_data();
    void valuesOutsideTheRangeAreRefused();
    void unitIdsComeFromTheDescriptors();
    void extensionUnitRequestsPassThrough_data();
    void extensionUnitRequestsPassThrough();
    void stalledRequestsFail_data();
    void stalledRequestsFail();
    void requestsFailOnceTheCameraIsGone();
};

// The table of the camera code and the backend's map name the same controls the same way.
void TestLinuxVideoControl::mapHasARowForEveryStandardControl()
{
    for (int i = 0; i < kStandardControlCount; ++i) {
        const StandardControlRow& row = kStandardControls[i];
        const auto unit = row.unit == UvcUnitKind::CameraTerminal ? UvcControlMap::Unit::CameraTerminal
                                                                  : UvcControlMap::Unit::ProcessingUnit;
        const UvcControlMap::Row* mapped = UvcControlMap::find(unit, row.selector);
        QVERIFY2(mapped != nullptr, row.name);
        QCOMPARE(mapped->length, row.length);
        QCOMPARE(int(mapped->bmControlsBit), row.bmControlsBit);
        QCOMPARE(QByteArray(mapped->name), QByteArray(row.name));
    }
    QCOMPARE(int(UvcControlMap::end() - UvcControlMap::begin()), kStandardControlCount);
}

void TestLinuxVideoControl::standardControlsAnswerAsTheCamera_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < kStandardControlCount; ++i) {
        const QByteArray name(kStandardControls[i].name);
        // Relative controls lose their speed when they stop: they have their own test.
        if (name != "PANTILT_RELATIVE" && name != "ZOOM_RELATIVE")
            QTest::newRow(name.constData()) << i;
    }
}

// Every request gives the bytes the camera gives; a value written one way is read the other.
// Contrast auto has no V4L2 counterpart: its requests fail, with one warning naming it.
void TestLinuxVideoControl::standardControlsAnswerAsTheCamera()
{
    QFETCH(int, index);
    const StandardControlRow& row = kStandardControls[index];
    const bool unreachable = QByteArray(row.name) == "CONTRAST_AUTO";
    TwinCamera twin;
    QVERIFY(twin.ready());
    const uint8_t unit = unitOf(twin, row);
    test::LogCapture log;

    for (const UvcRequest request : kGets) {
        const int length = lengthOf(request, row.length);
        const TwinCamera::Answer sim = twin.viaSim(request, unit, row.selector, length);
        const TwinCamera::Answer linux = twin.viaLinux(request, unit, row.selector, length);
        const QByteArray what = QByteArray(row.name) + " request " + QByteArray::number(int(request), 16);
        if (unreachable) {
            QVERIFY2(sim.result == length, what);
            QVERIFY2(linux.result == -1, what);
            continue;
        }
        QVERIFY2(linux.result == sim.result, what);
        QVERIFY2(linux.data == sim.data, what + ": " + linux.data.toHex(' ') + " / " + sim.data.toHex(' '));
    }
    const QStringList warnings = log.messages(QtWarningMsg);
    QCOMPARE(warnings.size(), unreachable ? 1 : 0);
    if (unreachable)
        QVERIFY(warnings.first().contains(QLatin1String("CONTRAST_AUTO")));

    const QByteArray original = twin.viaSim(UvcRequest::GetCur, unit, row.selector, row.length).data;
    if (original.isEmpty() || unreachable)
        return;
    // Pan and tilt read where the gimbal is: it gets there after a while.
    twin.camera->setTimeScale(kFastGimbal);
    const QByteArray changed = otherValue(twin, unit, row, original);
    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, unit, row.selector, row.length, changed).result, int(row.length));
    QTRY_COMPARE(twin.viaSim(UvcRequest::GetCur, unit, row.selector, row.length).data.toHex(' '), changed.toHex(' '));
    QCOMPARE(twin.viaSim(UvcRequest::SetCur, unit, row.selector, row.length, original).result, int(row.length));
    QTRY_COMPARE(twin.viaLinux(UvcRequest::GetCur, unit, row.selector, row.length).data.toHex(' '), original.toHex(' '));
}

void TestLinuxVideoControl::relativeControlsCarryDirectionAndSpeed_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("min");
    QTest::addColumn<QByteArray>("max");
    QTest::addColumn<QByteArray>("res");
    QTest::addColumn<QByteArray>("def");
    QTest::addColumn<QByteArray>("moving");
    // The camera's pan speeds reach 30, tilt 20, zoom 7. V4L2 has one signed speed per axis: its
    // minimum is the fastest move the other way, its default standing still, and a digital zoom
    // it cannot ask for.
    QTest::newRow("pan/tilt") << 0x0E << hex("ff 1e ff 14") << hex("01 1e 01 14") << hex("01 01 01 01")
                              << hex("00 00 00 00") << hex("ff 05 01 14");
    QTest::newRow("zoom") << 0x0C << hex("ff 00 07") << hex("01 00 07") << hex("01 00 01") << hex("00 00 00")
                          << hex("01 00 03");
}

void TestLinuxVideoControl::relativeControlsCarryDirectionAndSpeed()
{
    QFETCH(int, selector);
    QFETCH(QByteArray, min);
    QFETCH(QByteArray, max);
    QFETCH(QByteArray, res);
    QFETCH(QByteArray, def);
    QFETCH(QByteArray, moving);
    TwinCamera twin;
    QVERIFY(twin.ready());
    const uint8_t ct = twin.camera->unitIds().cameraTerminal;
    const int length = moving.size();
    QCOMPARE(twin.viaLinux(UvcRequest::GetMin, ct, uint8_t(selector), length).data.toHex(' '), min.toHex(' '));
    QCOMPARE(twin.viaLinux(UvcRequest::GetMax, ct, uint8_t(selector), length).data.toHex(' '), max.toHex(' '));
    QCOMPARE(twin.viaLinux(UvcRequest::GetRes, ct, uint8_t(selector), length).data.toHex(' '), res.toHex(' '));
    QCOMPARE(twin.viaLinux(UvcRequest::GetDef, ct, uint8_t(selector), length).data.toHex(' '), def.toHex(' '));

    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, ct, uint8_t(selector), length, moving).result, length);
    QCOMPARE(twin.viaSim(UvcRequest::GetCur, ct, uint8_t(selector), length).data.toHex(' '), moving.toHex(' '));
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ct, uint8_t(selector), length).data.toHex(' '), moving.toHex(' '));
    QByteArray digital = moving;
    digital[1] = 1;
    if (selector == 0x0C)
        QCOMPARE(twin.viaLinux(UvcRequest::SetCur, ct, uint8_t(selector), length, digital).result, -1);
}

// Pan and tilt, signed 32-bit arc seconds, are written as one UVC value in one request. The
// camera reports where its gimbal is, which reaches a new position after a while.
void TestLinuxVideoControl::panTiltAbsoluteIsOneValueOfTwoControls()
{
    TwinCamera twin;
    QVERIFY(twin.ready());
    twin.camera->setTimeScale(kFastGimbal);
    const uint8_t ct = twin.camera->unitIds().cameraTerminal;
    const QByteArray there = hex("e0 a5 01 00 60 73 ff ff");  // 30 degrees right, 10 down
    twin.sim.bus().trace().clear();
    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, ct, 0x0D, 8, there).result, 8);
    const QList<sim::SimTraceRecord> sent = twin.sim.bus().trace().records();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().request, UvcRequest::SetCur);
    QCOMPARE(sent.first().data.toHex(' '), there.toHex(' '));
    QTRY_COMPARE(twin.viaSim(UvcRequest::GetCur, ct, 0x0D, 8).data.toHex(' '), there.toHex(' '));

    const QByteArray back = hex("60 a9 f6 ff a0 f1 04 00");  // -170 and 90 degrees
    QCOMPARE(twin.viaSim(UvcRequest::SetCur, ct, 0x0D, 8, back).result, 8);
    QTRY_COMPARE(twin.viaLinux(UvcRequest::GetCur, ct, 0x0D, 8).data.toHex(' '), back.toHex(' '));
    QCOMPARE(twin.viaLinux(UvcRequest::GetMin, ct, 0x0D, 8).data.toHex(' '), hex("60 a9 f6 ff 60 0e fb ff").toHex(' '));
}

void TestLinuxVideoControl::infoFollowsTheControlFlags_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("info");
    // GET_INFO bits: 0 GET, 1 SET, 2 disabled by an automatic mode, 3 changes on its own.
    QTest::newRow("plain") << uint(V4L2_CID_FOCUS_ABSOLUTE) << 0u << 0x06 << 0x03;
    QTest::newRow("inactive") << uint(V4L2_CID_FOCUS_ABSOLUTE) << uint(V4L2_CTRL_FLAG_INACTIVE) << 0x06 << 0x07;
    QTest::newRow("volatile") << uint(V4L2_CID_FOCUS_ABSOLUTE) << uint(V4L2_CTRL_FLAG_VOLATILE) << 0x06 << 0x0B;
    QTest::newRow("read-only") << uint(V4L2_CID_FOCUS_ABSOLUTE) << uint(V4L2_CTRL_FLAG_READ_ONLY) << 0x06 << 0x01;
    QTest::newRow("write-only") << uint(V4L2_CID_FOCUS_ABSOLUTE) << uint(V4L2_CTRL_FLAG_WRITE_ONLY) << 0x06 << 0x02;
    QTest::newRow("one half of pan/tilt read-only")
        << uint(V4L2_CID_TILT_ABSOLUTE) << uint(V4L2_CTRL_FLAG_READ_ONLY) << 0x0D << 0x01;
}

void TestLinuxVideoControl::infoFollowsTheControlFlags()
{
    QFETCH(uint, id);
    QFETCH(uint, flags);
    QFETCH(int, selector);
    QFETCH(int, info);
    TwinCamera twin;
    QVERIFY(twin.ready());
    twin.emulation.kernel().device(twin.camera->locationId())->controls().addFlags(id, flags);
    const TwinCamera::Answer answer = twin.viaLinux(UvcRequest::GetInfo, twin.camera->unitIds().cameraTerminal,
                                                    uint8_t(selector), 1);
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
void TestLinuxVideoControl::valuesOutsideTheRangeAreRefused()
{
    QFETCH(int, unitKind);
    QFETCH(int, selector);
    QFETCH(QByteArray, value);
    TwinCamera twin;
    QVERIFY(twin.ready());
    const uint8_t unit = unitKind == 1 ? twin.camera->unitIds().cameraTerminal : twin.camera->unitIds().processingUnit;
    const QByteArray before = twin.viaSim(UvcRequest::GetCur, unit, uint8_t(selector), value.size()).data;
    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, unit, uint8_t(selector), value.size(), value).result, -1);
    QCOMPARE(twin.viaSim(UvcRequest::SetCur, unit, uint8_t(selector), value.size(), value).result, -1);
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
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, 5, 0x02, 2).data.toHex(' '), hex("ef ff").toHex(' '));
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
    QTest::newRow("GET_LEN of the value's size") << standard << 6 << int(UvcRequest::GetLen) << 2 << 60 << false;
    QTest::newRow("selector beyond the unit's controls") << standard << 6 << int(UvcRequest::GetCur) << 8 << 60 << false;
    QTest::newRow("no such unit") << standard << 9 << int(UvcRequest::GetCur) << 2 << 60 << false;
    QTest::newRow("another vendor's extension unit that answers nothing")
        << int(sim::DescriptorVariant::TwoExtensionUnits) << 4 << int(UvcRequest::GetCur) << 1 << 60 << false;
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
    const uint8_t unit = unitKind == sim::SimTransferTarget::ExtensionUnit ? ids.extensionUnit
                         : unitKind == sim::SimTransferTarget::CameraTerminal ? ids.cameraTerminal
                                                                               : ids.processingUnit;
    const auto code = UvcRequest(request);
    // For SET_CUR, the value the camera holds: a value it takes.
    const QByteArray value = code == UvcRequest::SetCur && unitKind != sim::SimTransferTarget::ExtensionUnit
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

void TestLinuxVideoControl::requestsFailOnceTheCameraIsGone()
{
    TwinCamera twin;
    QVERIFY(twin.ready());
    const sim::SimUnitIds ids = twin.camera->unitIds();
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ids.extensionUnit, 6, 60).result, 60);
    QVERIFY(twin.sim.bus().detach(twin.camera->locationId()));
    QVERIFY(twin.emulation.kernel().waitAbsent(twin.camera->locationId()));
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ids.extensionUnit, 6, 60).result, -1);
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ids.processingUnit, 0x02, 2).result, -1);
    QVERIFY(!twin.emulation.backend()->usbBus().openVideoControl(twin.ref));
}

QTEST_GUILESS_MAIN(TestLinuxVideoControl)
#include "tst_linuxvideocontrol.moc"
