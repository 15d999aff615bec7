// Camera-terminal and processing-unit requests through the linux backend over the emulated
// uvcvideo 6.1, checked against the simulated camera's own answers and the driver's rules
// (drivers/media/usb/uvc/uvc_ctrl.c and uvc_v4l2.c in Debian 12's kernel), which the expected
// values below restate from the driver's source, not from the backend:
// - the driver asks a camera for a control's GET_MIN, GET_MAX, GET_RES and GET_DEF only as its
//   own table says; the others it cannot tell, and the backend fails them;
// - GET_INFO shows "disabled by automatic mode" while the control's auto switch is on, and never
//   the auto-update bit;
// - the driver keeps what it reads and writes of a value: only a camera whose GET_INFO has the
//   auto-update bit gets asked again;
// - a value whose auto switch is on is not written;
// - relative moves carry only what the driver's speed formulas let through.
#include "platform/linux/LinuxVideoControl.h"
#include "platform/linux/UvcControlMap.h"
#include "sim/faults/SimFaults.h"
#include "tests/package/LogCapture.h"
#include "tests/platform/linux/TwinCamera.h"
#include "uvc/commands/StandardControlTable.h"

#include <QtTest>

#include <fcntl.h>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimControlOptions;
using sim::SimUnitKind;
using test::TwinCamera;

namespace {

constexpr double kFastGimbal = 100.0;
constexpr uint8_t kAutoUpdate = 0x08;
constexpr uint8_t kDisabledByAuto = 0x04;

const QList<UvcRequest> kGets{UvcRequest::GetInfo, UvcRequest::GetLen, UvcRequest::GetMin,
                              UvcRequest::GetMax,  UvcRequest::GetRes, UvcRequest::GetDef,
                              UvcRequest::GetCur};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

int lengthOf(UvcRequest request, int valueLength)
{
    return request == UvcRequest::GetInfo ? 1 : request == UvcRequest::GetLen ? 2 : valueLength;
}

uint8_t unitOf(const TwinCamera& twin, const StandardControlRow& row)
{
    const sim::SimUnitIds ids = twin.camera->unitIds();
    return row.unit == UvcUnitKind::CameraTerminal ? ids.cameraTerminal : ids.processingUnit;
}

// The range requests uvcvideo 6.1 makes of each control (its uvc_ctrls flags, uvc_ctrl.c:39-332):
// "range" is GET_MIN, GET_MAX, GET_RES and GET_DEF; CONTRAST_AUTO is not in its table at all.
QList<UvcRequest> driverAsks(const QByteArray& name)
{
    const QList<UvcRequest> range{UvcRequest::GetMin, UvcRequest::GetMax, UvcRequest::GetRes,
                                  UvcRequest::GetDef};
    if (name == "AE_MODE")
        return {UvcRequest::GetRes, UvcRequest::GetDef};
    if (name == "FOCUS_AUTO" || name == "POWER_LINE_FREQUENCY" || name == "HUE_AUTO"
        || name == "WHITE_BALANCE_TEMPERATURE_AUTO" || name == "WHITE_BALANCE_COMPONENT_AUTO")
        return {UvcRequest::GetDef};
    if (name == "AE_PRIORITY" || name == "PRIVACY" || name == "IRIS_RELATIVE"
        || name == "CONTRAST_AUTO")
        return {};
    return range;
}

// The auto switch uvcvideo makes a control depend on (the mappings' master_id) and its value
// under which the control is manual (master_manual; AE_MODE 1 is manual).
struct Master
{
    const char* name;
    uint8_t selector;
    SimUnitKind unit;
    int64_t manual;
};

std::optional<Master> masterOf(const QByteArray& name)
{
    if (name == "FOCUS_ABSOLUTE")
        return Master{"FOCUS_AUTO", 0x08, SimUnitKind::CameraTerminal, 0};
    if (name == "EXPOSURE_TIME_ABSOLUTE")
        return Master{"AE_MODE", 0x02, SimUnitKind::CameraTerminal, 1};
    if (name == "WHITE_BALANCE_TEMPERATURE")
        return Master{"WHITE_BALANCE_TEMPERATURE_AUTO", 0x0B, SimUnitKind::ProcessingUnit, 0};
    if (name == "HUE")
        return Master{"HUE_AUTO", 0x10, SimUnitKind::ProcessingUnit, 0};
    return std::nullopt;
}

bool autoIsOn(const TwinCamera& twin, const QByteArray& name)
{
    const std::optional<Master> master = masterOf(name);
    return master && twin.camera->controlValue(master->unit, master->selector) != master->manual;
}

sim::SimCameraConfig withControls(SimControlOptions options)
{
    sim::SimCameraConfig config;
    config.controls = std::move(options);
    return config;
}

SimControlOptions relativeForm(SimControlOptions::RelativeRange form)
{
    SimControlOptions options;
    options.relativeRange = form;
    return options;
}

// Sets bits 12 (white-balance temperature auto) and 13 (white-balance component auto) of the
// processing unit's bmControls to `bits`' two low bits; false when there is no such unit.
bool withWhiteBalanceSwitches(QByteArray& descriptors, int bits)
{
    for (int pos = 0; pos + 2 < descriptors.size() && descriptors.at(pos) > 0;
         pos += uint8_t(descriptors.at(pos))) {
        if (descriptors.at(pos + 2) != 0x05 || uint8_t(descriptors.at(pos + 7)) < 2)
            continue;
        const int at = pos + 8 + 1;  // bits 8..15
        descriptors[at] = char((uint8_t(descriptors.at(at)) & ~0x30) | ((bits & 3) << 4));
        return true;
    }
    return false;
}

}  // namespace

class TestLinuxStandardControls : public QObject
{
    Q_OBJECT

private slots:
    void requestsAnswerAsTheDriverKnowsThem_data();
    void requestsAnswerAsTheDriverKnowsThem();
    void writesReachTheCamera_data();
    void writesReachTheCamera();
    void readsKeepTheDriversCopy_data();
    void readsKeepTheDriversCopy();
    void writesWaitForTheAutoSwitch_data();
    void writesWaitForTheAutoSwitch();
    void relativeMovesAsTheDriverCarriesThem_data();
    void relativeMovesAsTheDriverCarriesThem();
    void bothAutoWhiteBalanceSwitchesAreOneControl_data();
    void bothAutoWhiteBalanceSwitchesAreOneControl();
};

void TestLinuxStandardControls::requestsAnswerAsTheDriverKnowsThem_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < kStandardControlCount; ++i) {
        const QByteArray name(kStandardControls[i].name);
        // Relative controls have their own test.
        if (name != "PANTILT_RELATIVE" && name != "ZOOM_RELATIVE")
            QTest::newRow(name.constData()) << i;
    }
}

// What the driver read of the camera comes back as the camera gave it; what it never asked for
// fails, as does every request on a control the driver has no mapping for (CONTRAST_AUTO), with
// a line that names it.
void TestLinuxStandardControls::requestsAnswerAsTheDriverKnowsThem()
{
    QFETCH(int, index);
    const StandardControlRow& row = kStandardControls[index];
    const QByteArray name(row.name);
    TwinCamera twin;
    QVERIFY(twin.ready());
    const uint8_t unit = unitOf(twin, row);
    test::LogCapture log;
    const QList<UvcRequest> asked = driverAsks(name);
    for (const UvcRequest request : kGets) {
        const int length = lengthOf(request, row.length);
        const TwinCamera::Answer sim = twin.viaSim(request, unit, row.selector, length);
        const TwinCamera::Answer linux = twin.viaLinux(request, unit, row.selector, length);
        const QByteArray what = name + ' ' + platform::uvcRequestName(request);
        const bool isRange = request != UvcRequest::GetInfo && request != UvcRequest::GetLen
                             && request != UvcRequest::GetCur;
        if (sim.result < 0 || name == "CONTRAST_AUTO" || (isRange && !asked.contains(request))) {
            QVERIFY2(linux.result == -1, what);
            continue;
        }
        QByteArray expected = sim.data;
        if (request == UvcRequest::GetInfo) {
            uint8_t info = uint8_t(expected.at(0)) & ~kAutoUpdate;
            if (autoIsOn(twin, name))
                info |= kDisabledByAuto;
            expected = QByteArray(1, char(info));
        }
        QVERIFY2(linux.result == sim.result, what);
        QVERIFY2(linux.data == expected,
                 what + ": " + linux.data.toHex(' ') + " / " + expected.toHex(' '));
    }
    if (name == "CONTRAST_AUTO") {
        const QStringList warnings = log.messages(QtWarningMsg);
        QVERIFY(!warnings.isEmpty());
        QVERIFY(warnings.first().contains(QLatin1String("CONTRAST_AUTO")));
    }
}

void TestLinuxStandardControls::writesReachTheCamera_data()
{
    QTest::addColumn<int>("unit");  // SimUnitKind
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("value");
    const int ct = int(SimUnitKind::CameraTerminal);
    const int pu = int(SimUnitKind::ProcessingUnit);
    QTest::newRow("auto exposure manual") << ct << 0x02 << hex("01");
    QTest::newRow("auto exposure priority") << ct << 0x03 << hex("01");
    QTest::newRow("auto focus off") << ct << 0x08 << hex("00");
    QTest::newRow("zoom 150") << ct << 0x0B << hex("96 00");
    QTest::newRow("pan 30, tilt -10 degrees") << ct << 0x0D << hex("e0 a5 01 00 60 73 ff ff");
    QTest::newRow("privacy on") << ct << 0x11 << hex("01");
    QTest::newRow("backlight compensation 2") << pu << 0x01 << hex("02 00");
    QTest::newRow("brightness -17") << pu << 0x02 << hex("ef ff");
    QTest::newRow("contrast 100") << pu << 0x03 << hex("64 00");
    QTest::newRow("gain 48") << pu << 0x04 << hex("30 00");
    QTest::newRow("power-line frequency 60 Hz") << pu << 0x05 << hex("02");
    QTest::newRow("hue -180") << pu << 0x06 << hex("4c ff");
    QTest::newRow("hue auto on") << pu << 0x10 << hex("01");
    QTest::newRow("saturation 0") << pu << 0x07 << hex("00 00");
    QTest::newRow("sharpness 100") << pu << 0x08 << hex("64 00");
    QTest::newRow("gamma 500") << pu << 0x09 << hex("f4 01");
    QTest::newRow("white balance auto off") << pu << 0x0B << hex("00");
}

// A value written through the driver is the camera's, and the driver then reads back what it
// wrote. Pan and tilt read where the gimbal is: it gets there after a while.
void TestLinuxStandardControls::writesReachTheCamera()
{
    QFETCH(int, unit);
    QFETCH(int, selector);
    QFETCH(QByteArray, value);
    TwinCamera twin;
    QVERIFY(twin.ready());
    twin.camera->setTimeScale(kFastGimbal);
    const sim::SimUnitIds ids = twin.camera->unitIds();
    const uint8_t unitId = unit == int(SimUnitKind::CameraTerminal) ? ids.cameraTerminal
                                                                    : ids.processingUnit;
    const int length = value.size();
    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, unitId, uint8_t(selector), length, value).result,
             length);
    QTRY_COMPARE(twin.viaSim(UvcRequest::GetCur, unitId, uint8_t(selector), length).data.toHex(' '),
                 value.toHex(' '));
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, unitId, uint8_t(selector), length).data.toHex(' '),
             value.toHex(' '));
}

void TestLinuxStandardControls::readsKeepTheDriversCopy_data()
{
    QTest::addColumn<bool>("autoUpdate");  // the camera's GET_INFO has the auto-update bit
    QTest::addColumn<bool>("fresh");
    // Without the bit the driver asks once and keeps the answer for the device's life.
    QTest::newRow("without the auto-update bit") << false << false;
    QTest::newRow("with the auto-update bit") << true << true;
}

// The camera moves its zoom by itself (tracking, a preset): a read through the driver sees it
// only when the camera's GET_INFO says the control updates by itself. The same holds after a
// write: the driver reads back the value it wrote, not where the camera is.
void TestLinuxStandardControls::readsKeepTheDriversCopy()
{
    QFETCH(bool, autoUpdate);
    QFETCH(bool, fresh);
    SimControlOptions options;
    if (autoUpdate)
        options.autoUpdate = SimControlOptions::selfChangingControls();
    TwinCamera twin(withControls(options));
    QVERIFY(twin.ready());
    const uint8_t ct = twin.camera->unitIds().cameraTerminal;
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ct, 0x0B, 2).data.toHex(' '),
             hex("64 00").toHex(' '));
    QVERIFY(twin.camera->setControlValue(SimUnitKind::CameraTerminal, 0x0B, 180));
    QCOMPARE(twin.viaLinux(UvcRequest::GetCur, ct, 0x0B, 2).data.toHex(' '),
             (fresh ? hex("b4 00") : hex("64 00")).toHex(' '));

    // Pan and tilt: the gimbal is on its way when the read comes.
    const QByteArray there = hex("e0 a5 01 00 60 73 ff ff");
    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, ct, 0x0D, 8, there).result, 8);
    const QByteArray where = twin.viaSim(UvcRequest::GetCur, ct, 0x0D, 8).data;
    QVERIFY(where != there);
    const QByteArray read = twin.viaLinux(UvcRequest::GetCur, ct, 0x0D, 8).data;
    QVERIFY2(fresh ? read != there : read == there, read.toHex(' '));
}

void TestLinuxStandardControls::writesWaitForTheAutoSwitch_data()
{
    QTest::addColumn<int>("unit");  // SimUnitKind
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("autoSelector");
    QTest::addColumn<QByteArray>("autoValue");  // the auto switch as the camera has it
    QTest::addColumn<bool>("sent");
    const int ct = int(SimUnitKind::CameraTerminal);
    const int pu = int(SimUnitKind::ProcessingUnit);
    QTest::newRow("focus, auto focus on")
        << ct << 0x06 << hex("10 00") << 0x08 << hex("01") << false;
    QTest::newRow("focus, auto focus off")
        << ct << 0x06 << hex("10 00") << 0x08 << hex("00") << true;
    // Only manual exposure takes an exposure time through the driver, not shutter priority.
    QTest::newRow("exposure, aperture priority")
        << ct << 0x04 << hex("64 00 00 00") << 0x02 << hex("08") << false;
    QTest::newRow("exposure, shutter priority")
        << ct << 0x04 << hex("64 00 00 00") << 0x02 << hex("04") << false;
    QTest::newRow("exposure, manual")
        << ct << 0x04 << hex("64 00 00 00") << 0x02 << hex("01") << true;
    QTest::newRow("white balance, auto on")
        << pu << 0x0A << hex("10 0e") << 0x0B << hex("01") << false;
    QTest::newRow("hue, auto on") << pu << 0x06 << hex("0a 00") << 0x10 << hex("01") << false;
    QTest::newRow("hue, auto off") << pu << 0x06 << hex("0a 00") << 0x10 << hex("00") << true;
}

// uvcvideo refuses such a write (EACCES) while the control's auto switch is on as far as it
// knows: the backend does not send it, and the camera sees nothing. Set to manual through the
// driver, the value goes through.
void TestLinuxStandardControls::writesWaitForTheAutoSwitch()
{
    QFETCH(int, unit);
    QFETCH(int, selector);
    QFETCH(QByteArray, value);
    QFETCH(int, autoSelector);
    QFETCH(QByteArray, autoValue);
    QFETCH(bool, sent);
    TwinCamera twin;
    QVERIFY(twin.ready());
    const sim::SimUnitIds ids = twin.camera->unitIds();
    const uint8_t unitId = unit == int(SimUnitKind::CameraTerminal) ? ids.cameraTerminal
                                                                    : ids.processingUnit;
    QCOMPARE(twin.viaSim(UvcRequest::SetCur, unitId, uint8_t(autoSelector), 1, autoValue).result,
             1);
    const QByteArray before =
        twin.viaSim(UvcRequest::GetCur, unitId, uint8_t(selector), value.size()).data;
    test::LogCapture log;
    twin.sim.bus().trace().clear();
    QCOMPARE(
        twin.viaLinux(UvcRequest::SetCur, unitId, uint8_t(selector), value.size(), value).result,
        sent ? value.size() : -1);
    const QByteArray after =
        twin.viaSim(UvcRequest::GetCur, unitId, uint8_t(selector), value.size()).data;
    QCOMPARE(after.toHex(' '), (sent ? value : before).toHex(' '));
    if (sent)
        return;
    for (const sim::SimTraceRecord& record : twin.sim.bus().trace().records())
        QVERIFY(!(record.request == UvcRequest::SetCur && record.selector == selector));
    QVERIFY(log.messages(QtWarningMsg)
                .join(QLatin1Char('\n'))
                .contains(QLatin1String("automatic mode")));

    const QByteArray manual(1, char(autoSelector == 0x02 ? 0x01 : 0x00));
    QCOMPARE(twin.viaLinux(UvcRequest::SetCur, unitId, uint8_t(autoSelector), 1, manual).result, 1);
    QCOMPARE(
        twin.viaLinux(UvcRequest::SetCur, unitId, uint8_t(selector), value.size(), value).result,
        value.size());
    QCOMPARE(
        twin.viaSim(UvcRequest::GetCur, unitId, uint8_t(selector), value.size()).data.toHex(' '),
        value.toHex(' '));
}

void TestLinuxStandardControls::relativeMovesAsTheDriverCarriesThem_data()
{
    QTest::addColumn<int>("form");  // SimControlOptions::RelativeRange
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("min");  // GET_MIN through the driver
    QTest::addColumn<QByteArray>("max");
    QTest::addColumn<QByteArray>("moves");    // SET_CUR values that reach the camera as they are
    QTest::addColumn<QByteArray>("refused");  // SET_CUR values the driver would change
    using Range = SimControlOptions::RelativeRange;
    const int field = int(Range::FieldLimits);
    const int reverse = int(Range::FastestReverse);
    const int speeds = int(Range::SpeedOnly);
    // Pan/tilt speed: V4L2 range -(GET_MIN speed byte) .. GET_MAX speed byte (uvc_ctrl.c:407-424).
    // A camera answering GET_MIN FF 00 FF 00 (0 the slowest speed) cannot be turned the other way.
    QTest::newRow("pan/tilt, each field's limits")
        << field << 0x0E << hex("00 00 00 00") << hex("01 1e 01 14")
        << hex("01 05 01 14 00 00 00 00") << hex("ff 05 01 14 01 05 ff 01");
    QTest::newRow("pan/tilt, GET_MIN the fastest move back")
        << reverse << 0x0E << hex("ff 1e ff 14") << hex("01 1e 01 14")
        << hex("ff 05 01 14 01 1e ff 14") << hex("ff 1f 00 00");
    QTest::newRow("pan/tilt, speeds only")
        << speeds << 0x0E << hex("ff 01 ff 01") << hex("01 1e 01 14")
        << hex("ff 01 01 14 01 1e ff 01") << hex("ff 02 00 00");
    // Zoom speed: V4L2 range GET_MIN bSpeed .. GET_MAX bSpeed, both unsigned (uvc_ctrl.c:382-396):
    // zooming out never passes, and a camera whose slowest speed is not 0 could not be stopped.
    QTest::newRow("zoom, each field's limits")
        << field << 0x0C << hex("00 00 00") << hex("01 00 07") << hex("01 00 03 00 00 00")
        << hex("ff 00 03 01 01 03");
    QTest::newRow("zoom, GET_MIN the fastest move back")
        << reverse << 0x0C << hex("01 00 07") << hex("01 00 07") << QByteArray()
        << hex("01 00 07 00 00 00");
    QTest::newRow("zoom, speeds only") << speeds << 0x0C << hex("01 00 01") << hex("01 00 07")
                                       << QByteArray() << hex("01 00 03 00 00 00");
}

// Each value is sent, or not, as the table says; a refused one leaves the camera as it was. The
// default (GET_DEF) the driver reports has no direction: it is not answered.
void TestLinuxStandardControls::relativeMovesAsTheDriverCarriesThem()
{
    QFETCH(int, form);
    QFETCH(int, selector);
    QFETCH(QByteArray, min);
    QFETCH(QByteArray, max);
    QFETCH(QByteArray, moves);
    QFETCH(QByteArray, refused);
    TwinCamera twin(withControls(relativeForm(SimControlOptions::RelativeRange(form))));
    QVERIFY(twin.ready());
    const uint8_t ct = twin.camera->unitIds().cameraTerminal;
    const auto sel = uint8_t(selector);
    const int length = min.size();
    QCOMPARE(twin.viaLinux(UvcRequest::GetMin, ct, sel, length).data.toHex(' '), min.toHex(' '));
    QCOMPARE(twin.viaLinux(UvcRequest::GetMax, ct, sel, length).data.toHex(' '), max.toHex(' '));
    QCOMPARE(twin.viaLinux(UvcRequest::GetDef, ct, sel, length).result, -1);
    for (int at = 0; at < moves.size(); at += length) {
        const QByteArray value = moves.mid(at, length);
        QCOMPARE(twin.viaLinux(UvcRequest::SetCur, ct, sel, length, value).result, length);
        QCOMPARE(twin.viaSim(UvcRequest::GetCur, ct, sel, length).data.toHex(' '),
                 value.toHex(' '));
    }
    for (int at = 0; at < refused.size(); at += length) {
        const QByteArray value = refused.mid(at, length);
        const QByteArray before = twin.viaSim(UvcRequest::GetCur, ct, sel, length).data;
        QVERIFY2(twin.viaLinux(UvcRequest::SetCur, ct, sel, length, value).result == -1,
                 value.toHex(' '));
        QCOMPARE(twin.viaSim(UvcRequest::GetCur, ct, sel, length).data.toHex(' '),
                 before.toHex(' '));
    }
}

void TestLinuxStandardControls::bothAutoWhiteBalanceSwitchesAreOneControl_data()
{
    QTest::addColumn<int>("announced");  // the processing unit's bmControls bits 12 and 13
    QTest::addColumn<bool>("temperatureAuto");
    QTest::addColumn<bool>("componentAuto");
    QTest::newRow("both") << 0x3 << true << false;
    QTest::newRow("temperature auto only") << 0x1 << true << false;
    QTest::newRow("component auto only") << 0x2 << false << true;
}

// uvcvideo maps both auto white-balance switches to one V4L2 control and finds the one of the
// lower bmControls bit, the temperature one, first: the component one is reached only when the
// camera has no temperature switch. CONTRAST_AUTO the driver does not map at all.
void TestLinuxStandardControls::bothAutoWhiteBalanceSwitchesAreOneControl()
{
    QFETCH(int, announced);
    QFETCH(bool, temperatureAuto);
    QFETCH(bool, componentAuto);
    TwinCamera twin;
    QVERIFY(twin.ready());
    platform::VideoControlInterface interface;
    interface.interfaceNumber = twin.camera->interfaceNumber();
    interface.classDescriptors = twin.camera->classDescriptors();
    QVERIFY(withWhiteBalanceSwitches(interface.classDescriptors, announced));
    const QByteArray node = twin.emulation.kernel().captureNode(twin.camera->locationId());
    const int fd = twin.emulation.kernel().open(node, O_RDWR);
    QVERIFY(fd >= 0);
    const platform::LinuxVideoControl control(twin.emulation.sharedKernel(), fd, node, interface);
    const uint8_t pu = twin.camera->unitIds().processingUnit;
    QCOMPARE(control.reaches(pu, 0x0B), temperatureAuto);
    QCOMPARE(control.reaches(pu, 0x0D), componentAuto);
    QVERIFY(!control.reaches(pu, 0x13));
    QVERIFY(twin.simControl->reaches(pu, 0x13));
}

QTEST_GUILESS_MAIN(TestLinuxStandardControls)
#include "tst_linuxstandardcontrols.moc"
