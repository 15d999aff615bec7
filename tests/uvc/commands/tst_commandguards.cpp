// The preconditions of every camera command against the simulated camera: a camera that is not
// initialised, one in network mode, one running its upgrade program, and one in network mode
// running its upgrade program (which guard speaks first). A refused command logs its guard,
// returns its failure value, leaves its outputs alone and moves nothing over the bus; commands
// without a guard go ahead.
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

#include <functional>

using namespace vexa::pc;
using test::CommandCamera;

namespace {

// A command call that returns -1 for its failure value (false, -1.0 and -1 alike) and 99 when it
// touched an output it should have left alone.
using Call = std::function<int(UvcDevice&)>;

constexpr int kTouched = 99;

int boolCall(bool ok)
{
    return ok ? 0 : -1;
}

template <typename T>
int unlessTouched(int result, const T& value, const T& poison)
{
    return value == poison ? result : kTouched;
}

// The getters are called on the command group that declares them: through a pointer to a
// UvcDevice member, GCC's UBSan checks the adjusted object as a UvcDevice and crashes.
template <typename Group>
int getAuto(int (Group::*getter)(bool&, int&), UvcDevice& d)
{
    bool autoOn = true;
    int value = -777;
    Group& group = d;
    const int result = (group.*getter)(autoOn, value);
    return autoOn && value == -777 ? result : kTouched;
}

template <typename Group>
int getValue(int (Group::*getter)(int&), UvcDevice& d)
{
    int value = -777;
    Group& group = d;
    const int result = (group.*getter)(value);
    return unlessTouched(result, value, -777);
}

template <typename Group>
int getRange(int (Group::*getter)(UvcDevice::CameraParamRange&), UvcDevice& d)
{
    UvcDevice::CameraParamRange r{1, 2, 3, 4};
    Group& group = d;
    const int result = (group.*getter)(r);
    return r.min == 1 && r.max == 2 && r.step == 3 && r.defaultValue == 4 ? result : kTouched;
}

struct Guarded
{
    const char* name;
    const char* guards;  // I initialised, N not network mode, M main system; in checking order
    Call call;
};

const QList<Guarded>& commands()
{
    using D = UvcDevice;
    static const QList<Guarded> table = {
        {"aiSetGestureCtrlIndividual", "INM",
         [](D& d) { return d.aiSetGestureCtrlIndividual(0, true); }},
        {"aiGetAiStatus blocking", "INM",
         [](D& d) {
             AiStatus s;
             s.zoomFactor = -7.0f;
             const int result = d.aiGetAiStatus(&s, {}, nullptr, D::GetSync);
             return unlessTouched(result, float(s.zoomFactor), -7.0f);
         }},
        {"aiGetAiStatus to a slot", "INM",
         [](D& d) {
             QObject receiver;
             return d.aiGetAiStatus(nullptr, test::slotName("onAiStatusUpdate"), &receiver,
                                    D::GetNonBlock);
         }},
        {"aiSetButtonSwitchForMe", "INM", [](D& d) { return d.aiSetButtonSwitchForMe(true); }},
        {"aiGimbalSpeedCtrl", "INM", [](D& d) { return d.aiGimbalSpeedCtrl(1.0, 1.0); }},
        {"aiSetGestureZoomFactor", "INM", [](D& d) { return d.aiSetGestureZoomFactor(2.0f); }},
        {"aiSetGimbalBootPos", "INM", [](D& d) { return d.aiSetGimbalBootPos(1, 2, 3, 1); }},
        {"aiGetGimbalBootPos", "INM",
         [](D& d) {
             float x = -7, y = -7, z = -7, zoom = -7;
             const int r = d.aiGetGimbalBootPos(x, y, z, zoom);
             return x == -7 && y == -7 && z == -7 && zoom == -7 ? r : kTouched;
         }},
        {"aiTrgGimbalBootPos", "INM", [](D& d) { return d.aiTrgGimbalBootPos(); }},
        {"aiSetEnabled", "NM", [](D& d) { return d.aiSetEnabled(true); }},
        {"aiSetTrackingMode", "N", [](D& d) { return d.aiSetTrackingMode(1); }},
        {"gimbalLock", "INM", [](D& d) { return d.gimbalLock(true); }},
        {"gimbalSpeedCtrl", "INM", [](D& d) { return d.gimbalSpeedCtrl(1, 1); }},
        {"gimbalGetAttitudeInfo", "INM",
         [](D& d) {
             int16_t x = -7, y = -7, z = -7;
             const int r = d.gimbalGetAttitudeInfo(x, y, z);
             return x == -7 && y == -7 && z == -7 ? r : kTouched;
         }},
        {"gimbalSetSpeedPosition", "INM",
         [](D& d) { return d.gimbalSetSpeedPosition(1, 2, 3, 1, 1, 1); }},
        {"aiSetTargetSelect", "INM", [](D& d) { return d.aiSetTargetSelect(true); }},
        {"aiGetTargetSelect", "INM",
         [](D& d) {
             bool on = true;
             return unlessTouched(d.aiGetTargetSelect(on), on, true);
         }},
        {"aiSetGestureCtrl", "NM", [](D& d) { return d.aiSetGestureCtrl(true); }},
        {"aiGetGestureCtrl", "IMN",
         [](D& d) {
             bool on = true;
             return unlessTouched(d.aiGetGestureCtrl(on), on, true);
         }},
        {"aiSetGimbalLock", "NM", [](D& d) { return d.aiSetGimbalLock(true); }},
        {"aiGetGimbalLock", "NM",
         [](D& d) {
             bool on = true;
             return unlessTouched(d.aiGetGimbalLock(on), on, true);
         }},
        {"gimbalReset", "NM", [](D& d) { return d.gimbalReset(); }},
        {"cameraGetZoomRatio", "INM", [](D& d) { return d.cameraGetZoomRatio() == -1.0 ? -1 : 0; }},
        {"cameraSetZoomRatio control", "INM",
         [](D& d) { return d.cameraSetZoomRatio(1.5, 100, 0); }},
        {"cameraSetZoomRatio frame", "INM", [](D& d) { return d.cameraSetZoomRatio(1.5, 100, 1); }},
        {"cameraSetMediaMode", "INM", [](D& d) { return d.cameraSetMediaMode(D::MediaModeNone); }},
        {"cameraSetHdr", "INM", [](D& d) { return d.cameraSetHdr(true); }},
        {"cameraSetFaceAE", "INM", [](D& d) { return d.cameraSetFaceAE(1); }},
        {"cameraSetFov", "INM", [](D& d) { return d.cameraSetFov(1); }},
        {"cameraSetBgMode", "INM", [](D& d) { return d.cameraSetBgMode(D::MediaBgMode(1)); }},
        {"cameraSetMaskLevel", "INM", [](D& d) { return d.cameraSetMaskLevel(1); }},
        {"cameraSetButtonMode", "INM", [](D& d) { return d.cameraSetButtonMode(1); }},
        {"cameraSetCustomizeButtonAction", "INM",
         [](D& d) { return d.cameraSetCustomizeButtonAction({}); }},
        {"cameraSetNoiseCancellation", "INM", [](D& d) { return d.cameraSetNoiseCancellation(1); }},
        {"cameraSetSuspendTime", "INM", [](D& d) { return d.cameraSetSuspendTime(30); }},
        {"cameraSetVerticalMode", "INM", [](D& d) { return d.cameraSetVerticalMode(0); }},
        {"cameraSetAutoFramingMode", "INM", [](D& d) { return d.cameraSetAutoFramingMode(0, 0); }},
        {"cameraSetImageReplace", "INM", [](D& d) { return d.cameraSetImageReplace(0, 0); }},
        {"cameraSetBgColor", "INM",
         [](D& d) { return d.cameraSetBgColor(D::MediaBgModeColorType(0)); }},
        {"cameraSetBgEnable", "INM", [](D& d) { return d.cameraSetBgEnable(true); }},
        {"cameraSetPortraitMode", "INM", [](D& d) { return d.cameraSetPortraitMode(0); }},
        {"cameraRestoreFactorySettings", "INM",
         [](D& d) { return d.cameraRestoreFactorySettings(); }},
        {"cameraSetDevRunStatus", "INM",
         [](D& d) { return d.cameraSetDevRunStatus(D::DevStatusSleep); }},
        {"cameraGetDevRunStatus", "INM",
         [](D& d) {
             int status = -7;
             return unlessTouched(d.cameraGetDevRunStatus(&status, {}, nullptr, D::GetSync), status,
                                  -7);
         }},
        {"cameraSetFaceFocus", "INM", [](D& d) { return d.cameraSetFaceFocus(true); }},
        {"cameraGetFaceFocus", "INM",
         [](D& d) { return d.cameraGetFaceFocus({}, nullptr, D::GetSync); }},
        {"cameraSetAntiFlicker", "INM", [](D& d) { return d.cameraSetAntiFlicker(1); }},
        {"cameraGetAntiFlicker", "INM", [](D& d) { return d.cameraGetAntiFlicker(); }},
        {"cameraSetAutoFocus", "INM", [](D& d) { return d.cameraSetAutoFocus(true); }},
        {"cameraGetAutoFocus", "INM", [](D& d) { return d.cameraGetAutoFocus(); }},
        {"cameraSetFocusRatio", "INM", [](D& d) { return d.cameraSetFocusRatio(50); }},
        {"cameraGetFocusRatio", "INM",
         [](D& d) {
             uint8_t autoFocus = 7;
             return unlessTouched(d.cameraGetFocusRatio(&autoFocus), int(autoFocus), 7);
         }},
        {"uvcFocusGet", "INM", [](D& d) { return getAuto(&D::uvcFocusGet, d); }},
        {"uvcFocusSet", "INM", [](D& d) { return d.uvcFocusSet(false, 10); }},
        {"uvcFocusRangeAbsGet", "INM", [](D& d) { return getRange(&D::uvcFocusRangeAbsGet, d); }},
        {"uvcExposureGet", "INM", [](D& d) { return getAuto(&D::uvcExposureGet, d); }},
        {"uvcExposureSet", "INM", [](D& d) { return d.uvcExposureSet(false, 10); }},
        {"uvcExposureRangeAbsGet", "INM",
         [](D& d) { return getRange(&D::uvcExposureRangeAbsGet, d); }},
        {"uvcBacklightCompensationControlGet", "INM",
         [](D& d) { return getAuto(&D::uvcBacklightCompensationControlGet, d); }},
        {"uvcBacklightCompensationControlSet", "INM",
         [](D& d) { return d.uvcBacklightCompensationControlSet(false, 1); }},
        {"uvcBacklightCompensationControlRangeGet", "INM",
         [](D& d) { return getRange(&D::uvcBacklightCompensationControlRangeGet, d); }},
        {"uvcGainControlGet", "INM", [](D& d) { return getAuto(&D::uvcGainControlGet, d); }},
        {"uvcGainControlSet", "INM", [](D& d) { return d.uvcGainControlSet(false, 1); }},
        {"uvcGainControlRangeGet", "INM",
         [](D& d) { return getRange(&D::uvcGainControlRangeGet, d); }},
        {"uvcWhiteBalanceTemperatureControlGet", "INM",
         [](D& d) { return getAuto(&D::uvcWhiteBalanceTemperatureControlGet, d); }},
        {"uvcWhiteBalanceTemperatureControlSet", "INM",
         [](D& d) { return d.uvcWhiteBalanceTemperatureControlSet(false, 5000); }},
        {"uvcWhiteBalanceColorTemperatureControlRangeGet", "INM",
         [](D& d) { return getRange(&D::uvcWhiteBalanceColorTemperatureControlRangeGet, d); }},
        {"uvcBrightnessControlGet", "INM",
         [](D& d) { return getValue(&D::uvcBrightnessControlGet, d); }},
        {"uvcContrastControlGet", "INM",
         [](D& d) { return getAuto(&D::uvcContrastControlGet, d); }},
        {"uvcContrastControlSet", "INM", [](D& d) { return d.uvcContrastControlSet(10); }},
        {"uvcContrastControlRangeGet", "INM",
         [](D& d) { return getRange(&D::uvcContrastControlRangeGet, d); }},
        {"uvcSaturationControlGet", "INM",
         [](D& d) { return getValue(&D::uvcSaturationControlGet, d); }},
        {"uvcSaturationControlSet", "INM", [](D& d) { return d.uvcSaturationControlSet(10); }},
        {"uvcSaturationControlRangeGet", "INM",
         [](D& d) { return getRange(&D::uvcSaturationControlRangeGet, d); }},
        {"uvcSharpnessControlGet", "INM",
         [](D& d) { return getValue(&D::uvcSharpnessControlGet, d); }},
        {"uvcSharpnessControlSet", "INM", [](D& d) { return d.uvcSharpnessControlSet(10); }},
        {"uvcSharpnessControlRangeGet", "INM",
         [](D& d) { return getRange(&D::uvcSharpnessControlRangeGet, d); }},
        {"uvcHueControlGet", "INM", [](D& d) { return getAuto(&D::uvcHueControlGet, d); }},
        {"uvcHueControlSet", "INM", [](D& d) { return d.uvcHueControlSet(10); }},
        {"uvcHueControlRangeGet", "INM",
         [](D& d) { return getRange(&D::uvcHueControlRangeGet, d); }},
        {"uvcPanTiltRangeAbsGet", "INM", [](D& d) { return boolCall(d.uvcPanTiltRangeAbsGet()); }},
        {"uvcPanTiltRangeRelGet", "INM", [](D& d) { return boolCall(d.uvcPanTiltRangeRelGet()); }},
        {"uvcPanTiltAbsoluteControl", "INM",
         [](D& d) { return d.uvcPanTiltAbsoluteControl(1, 1); }},
        {"uvcPanTiltAbsoluteControlGet", "INM",
         [](D& d) {
             int32_t pan = -7, tilt = -7;
             const int r = d.uvcPanTiltAbsoluteControlGet(pan, tilt);
             return pan == -7 && tilt == -7 ? r : kTouched;
         }},
        {"uvcPanTiltRelativeControl", "INM",
         [](D& d) { return d.uvcPanTiltRelativeControl(0.5, 0.5); }},
        {"reqDevUpgrade", "I", [](D& d) { return d.reqDevUpgrade(); }},
        {"reqDevChangeIpAddr", "I", [](D& d) { return d.reqDevChangeIpAddr("192.168.5.10"); }},
        {"cameraPrepareLog", "INM", [](D& d) { return d.cameraPrepareLog(); }},
        {"cameraIndicateUpgrade", "INM", [](D& d) { return d.cameraIndicateUpgrade(); }},
        {"setUgMode", "IN", [](D& d) { return d.setUgMode(1); }},
        {"getDevLogFile", "I", [](D& d) { return d.getDevLogFile(); }},
    };
    return table;
}

// One way a camera can be unfit for commands: the guard it trips when it is checked.
struct Scenario
{
    const char* name;
    bool inited;
    bool netMode;
    int sysType;
};

const Scenario kScenarios[] = {
    {"not initialised", false, false, UvcDevice::DevMainSys},
    {"network mode", true, true, UvcDevice::DevMainSys},
    {"upgrade system", true, false, UvcDevice::DevUgSys},
    {"network mode, upgrade system", true, true, UvcDevice::DevUgSys},
};

// The guard a command speaks first in a scenario, or 0 when it lets the call through.
char firstFailure(const char* guards, const Scenario& s)
{
    for (const char* g = guards; *g; ++g) {
        if ((*g == 'I' && !s.inited) || (*g == 'N' && s.netMode)
            || (*g == 'M' && s.sysType != UvcDevice::DevMainSys)) {
            return *g;
        }
    }
    return 0;
}

void enterScenario(CommandCamera& cam, const Scenario& s)
{
    if (s.netMode)
        QVERIFY(cam.waitForDeviceThread());
    cam.device->setDevInited(s.inited);
    cam.device->setSysType(s.sysType);
    if (s.netMode)
        cam.device->setDevMode(UvcDevice::DevModeNet);
}

void expectGuardMessage(char guard)
{
    if (guard == 'I')
        QTest::ignoreMessage(QtWarningMsg, "Device has not been inited");
    else if (guard == 'N')
        QTest::ignoreMessage(QtCriticalMsg, "Net mode not supported");
    else
        QTest::ignoreMessage(QtWarningMsg, "Only supported in main sys");
}

}  // namespace

class TestCommandGuards : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void commandsWithoutTheGuardGoAhead_data();
    void commandsWithoutTheGuardGoAhead();
};

void TestCommandGuards::refused_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QString>("guard");
    for (int c = 0; c < commands().size(); ++c) {
        for (int s = 0; s < int(std::size(kScenarios)); ++s) {
            const char guard = firstFailure(commands()[c].guards, kScenarios[s]);
            if (guard) {
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(commands()[c].name, kScenarios[s].name)))
                    << c << s << QString(QChar(guard));
            }
        }
    }
}

void TestCommandGuards::refused()
{
    QFETCH(int, command);
    QFETCH(int, scenario);
    QFETCH(QString, guard);
    const Scenario& s = kScenarios[scenario];
    CommandCamera cam;
    QVERIFY(cam.ok);
    enterScenario(cam, s);

    expectGuardMessage(guard.at(0).toLatin1());
    QCOMPARE(commands()[command].call(*cam.device), -1);
    QCOMPARE(cam.device->pendingFrames(), 0);  // nothing queued
    QVERIFY(cam.commandRequests().isEmpty());
}

// Commands that skip a guard reach the camera in that scenario; presets and the zoom scale have
// no guard at all.
void TestCommandGuards::commandsWithoutTheGuardGoAhead_data()
{
    QTest::addColumn<test::Command>("command");
    QTest::addColumn<int>("scenario");

    using D = UvcDevice;
    QTest::newRow("aiSetTrackingMode, not initialised")
        << test::Command([](D& d) { return d.aiSetTrackingMode(2); }) << 0;
    QTest::newRow("aiSetEnabled, not initialised")
        << test::Command([](D& d) { return d.aiSetEnabled(true); }) << 0;
    QTest::newRow("aiSetGestureCtrl, not initialised")
        << test::Command([](D& d) { return d.aiSetGestureCtrl(true); }) << 0;
    QTest::newRow("aiGetGimbalLock, not initialised") << test::Command([](D& d) {
        bool on;
        return d.aiGetGimbalLock(on);
    }) << 0;
    QTest::newRow("gimbalReset, not initialised")
        << test::Command([](D& d) { return d.gimbalReset(); }) << 0;
    QTest::newRow("setUgMode, upgrade system")
        << test::Command([](D& d) { return d.setUgMode(2) >= 0 ? 0 : -1; }) << 2;
    QTest::newRow("reqDevUpgrade, upgrade system")
        << test::Command([](D& d) { return d.reqDevUpgrade(); }) << 2;
    QTest::newRow("presetPositionRemove, network mode")
        << test::Command([](D& d) { return d.presetPositionRemove(1); }) << 1;
    QTest::newRow("presetPositionGet, not initialised") << test::Command([](D& d) {
        UvcPreSetPosInfo info;
        return d.presetPositionGet(1, &info);
    }) << 0;
    QTest::newRow("normalizedZoom, upgrade system")
        << test::Command([](D& d) { return d.normalizedZoom(150) == 50 ? 0 : -1; }) << 2;
    QTest::newRow("cameraFocusRangeGet, network mode")
        << test::Command([](D& d) { return d.cameraFocusRangeGet() ? 0 : -1; }) << 1;
}

void TestCommandGuards::commandsWithoutTheGuardGoAhead()
{
    QFETCH(test::Command, command);
    QFETCH(int, scenario);
    const Scenario& s = kScenarios[scenario];
    CommandCamera cam;
    QVERIFY(cam.ok);
    enterScenario(cam, s);

    QCOMPARE(command(*cam.device), 0);
    QTRY_VERIFY(!cam.commandRequests().isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandGuards)
#include "tst_commandguards.moc"
