// Gimbal, zoom, AI and preset commands of the camera code over the linux backend and the emulated
// uvcvideo kernel, compared with the same commands over the sim backend: the same results, the
// same requests on the wire and the same camera state afterwards.
#include "platform/Platform.h"
#include "tests/platform/linux/WireText.h"
#include "tests/uvc/CommandCamera.h"
#include "uvc/commands/UvcPreSetPosInfo.h"

#include <QtTest>

#include <cstring>
#include <functional>

using namespace vexa::pc;
using platform::UvcRequest;
using test::CommandCamera;

namespace {

constexpr int kStatusSelector = 6;

// A scenario: commands whose results it returns in order.
using Scenario = std::function<QList<double>(CommandCamera&)>;

UvcPreSetPosInfo preset(uint8_t id, const char* name)
{
    UvcPreSetPosInfo info;
    info.id = id;
    info.x = 0;
    info.y = -1500;
    info.z = 4200;
    info.zoom = 150;
    info.nameLen = uint8_t(std::strlen(name));
    std::memcpy(info.name, name, info.nameLen);
    return info;
}

// Waits until the device thread has written `count` request frames.
bool framesWritten(const CommandCamera& cam, int count)
{
    return QTest::qWaitFor([&] { return cam.frameWrites().size() >= count; }, 5000);
}

struct Outcome
{
    QString backend;
    QList<double> results;
    QStringList wire;
    QByteArray status;
};

// Requests as text, reads of current values left out. uvcvideo answers the range, length and
// capability requests of camera-terminal and processing-unit controls from what it asked the
// camera itself, keeps its own copy of their current values (reading one before it writes part
// of it), and where it does, the camera code reads the zoom from the status record (extension
// unit selector 6): what is written, and every other extension-unit request, is the same.
QStringList wireOf(const CommandCamera& cam)
{
    QStringList out;
    for (const sim::SimTraceRecord& r : cam.commandRequests()) {
        const bool standard = r.unit == cam.ct() || r.unit == cam.pu();
        const bool statusRead = r.unit == cam.xu() && r.selector == kStatusSelector
                                && r.request == UvcRequest::GetCur;
        if ((standard && r.request != UvcRequest::SetCur) || statusRead)
            continue;
        out << test::wireText(r);
    }
    return out;
}

// A camera whose relative pan/tilt range says how fast it turns back (GET_MIN FF 1E FF 14), as
// uvcvideo needs to turn it back at all.
sim::SimCameraConfig camera()
{
    sim::SimCameraConfig config;
    config.controls.relativeRange = sim::SimControlOptions::RelativeRange::FastestReverse;
    return config;
}

Outcome play(const Scenario& scenario, bool overLinux)
{
    qputenv(platform::kPlatformEnv, overLinux ? "linux" : "sim");
    Outcome outcome;
    CommandCamera cam(camera());
    if (!cam.ok)
        return outcome;
    cam.camera->setTimeScale(100);
    outcome.backend = platform::backend().name();
    outcome.results = scenario(cam);
    outcome.wire = wireOf(cam);
    outcome.status = cam.camera->statusRecord();
    return outcome;
}

}  // namespace

Q_DECLARE_METATYPE(Scenario)

class TestLinuxCommandCompare : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { qunsetenv(platform::kPlatformEnv); }
    void sameAsOverTheSimBackend_data();
    void sameAsOverTheSimBackend();
};

void TestLinuxCommandCompare::sameAsOverTheSimBackend_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QList<double>>(
        "expected");  // the results over the sim backend; empty: not checked
    QTest::newRow("AI switches") << Scenario([](CommandCamera& cam) {
        UvcDevice& d = *cam.device;
        bool target = false, gesture = false, lock = false;
        QList<double> out{double(d.aiSetTargetSelect(true)), double(d.aiSetGestureCtrl(true)),
                          double(d.aiSetGimbalLock(true))};
        out << d.aiGetTargetSelect(target) << d.aiGetGestureCtrl(gesture)
            << d.aiGetGimbalLock(lock);
        out << target << gesture << lock;
        return out;
    }) << QList<double>();
    QTest::newRow("AI mode and tracking, queued") << Scenario([](CommandCamera& cam) {
        UvcDevice& d = *cam.device;
        QList<double> out{double(d.aiSetEnabled(true)), double(d.aiSetTrackingMode(2))};
        out << framesWritten(cam, 2);
        return out;
    }) << QList<double>();
    QTest::newRow("gimbal speed, lock, boot position and reset") << Scenario(
        [](CommandCamera& cam) {
            UvcDevice& d = *cam.device;
            QList<double> out{double(d.aiGimbalSpeedCtrl(30.0, -15.5)), double(d.gimbalLock(false)),
                              double(d.aiSetGimbalBootPos(10.5f, -20.25f, 30.0f, 1.5f))};
            out << framesWritten(cam, 3);
            float x = 0, y = 0, z = 0, zoom = 0;
            out << d.aiGetGimbalBootPos(x, y, z, zoom) << x << y << z << zoom;
            out << d.gimbalReset();
            return out;
        }) << QList<double>();
    // The camera terminal's pan/tilt controls: absolute degrees limited to the range, relative
    // speeds scaled by the range's maximum, then stopped.
    QTest::newRow("pan/tilt absolute and relative") << Scenario([](CommandCamera& cam) {
        UvcDevice& d = *cam.device;
        QList<double> out{double(d.uvcPanTiltAbsoluteControl(30, -200))};
        int32_t pan = 0, tilt = 0;
        out << QTest::qWaitFor([&] { return !cam.camera->gimbalMoving(); }, 5000);
        out << d.uvcPanTiltAbsoluteControlGet(pan, tilt) << pan << tilt;
        out << d.uvcPanTiltRelativeControl(0.5, -1.0) << d.uvcPanTiltRelativeControl(0.0, 0.0);
        return out;
    }) << QList<double>{0, 1, 0, 30 * 3600, -90 * 3600, 0, 0};  // tilt limited to -90 degrees
    QTest::newRow("zoom ratio") << Scenario([](CommandCamera& cam) {
        UvcDevice& d = *cam.device;
        QList<double> out{double(d.cameraSetZoomRatio(1.5, 100, 0))};
        out << d.cameraGetZoomRatio();
        out << d.cameraSetZoomRatio(2.0, 100, 0) << d.cameraGetZoomRatio();
        return out;
    }) << QList<double>();
    QTest::newRow("presets") << Scenario([](CommandCamera& cam) {
        UvcDevice& d = *cam.device;
        const UvcPreSetPosInfo first = preset(0, "Door");
        const UvcPreSetPosInfo second = preset(2, "Window seat");
        QList<double> out{double(d.presetPositionAdd(&first)),
                          double(d.presetPositionAdd(&second))};
        UvcPreSetPosInfo back;
        out << d.presetPositionGet(2, &back) << back.id << back.y << back.z << back.zoom
            << back.nameLen;
        out << d.presetPositionRemove(0) << d.presetPositionGet(0, &back) << back.id;
        return out;
    }) << QList<double>();
}

void TestLinuxCommandCompare::sameAsOverTheSimBackend()
{
    QFETCH(Scenario, scenario);
    QFETCH(QList<double>, expected);
    const Outcome sim = play(scenario, false);
    const Outcome linux = play(scenario, true);
    QCOMPARE(sim.backend, QStringLiteral("sim"));
    QCOMPARE(linux.backend, QStringLiteral("linux"));
    QVERIFY(!sim.results.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(sim.results, expected);
    QCOMPARE(linux.results, sim.results);
    QVERIFY(!sim.wire.isEmpty());
    QCOMPARE(linux.wire, sim.wire);
    QCOMPARE(linux.status.toHex(' '), sim.status.toHex(' '));
}

QTEST_GUILESS_MAIN(TestLinuxCommandCompare)
#include "tst_linuxcommandcompare.moc"
