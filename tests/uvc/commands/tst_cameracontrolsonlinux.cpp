// The camera code's standard controls through the linux backend over the emulated uvcvideo 6.1
// (KALVEN_PLATFORM=linux): where the driver keeps its own copy of a value, cannot reach a
// control, limits a speed or refuses a write in an automatic mode, the camera code still gets
// the camera's answer, asks nothing it cannot get, and writes in the order the driver takes.
#include "sim/camera/SimControlOptions.h"
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimControlOptions;
using sim::SimUnitKind;
using test::CommandCamera;

namespace {

constexpr int kZoomAbsolute = 0x0B;
constexpr int kPanTiltRelative = 0x0E;
constexpr int kContrastAuto = 0x13;

sim::SimCameraConfig config(const char* model, SimControlOptions options = {})
{
    sim::SimCameraConfig c;
    c.model = QString::fromLatin1(model);
    c.controls = std::move(options);
    return c;
}

}  // namespace

class TestCameraControlsOnLinux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void zoomRatioFollowsTheCamerasOwnMoves_data();
    void zoomRatioFollowsTheCamerasOwnMoves();
    void contrastReadsWithoutItsUnreachableAutoSwitch();
    void relativePanTiltWorksBothWays_data();
    void relativePanTiltWorksBothWays();
    void manualValuesAreWrittenAfterTheirAutoSwitch();
    void valuesTheCameraChangesItselfReadAsTheDriverKeptThem_data();
    void valuesTheCameraChangesItselfReadAsTheDriverKeptThem();
};

void TestCameraControlsOnLinux::initTestCase()
{
    QVERIFY(test::LinuxEmulation::isWanted());
}

void TestCameraControlsOnLinux::zoomRatioFollowsTheCamerasOwnMoves_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("zoom");  // where the camera moves its zoom by itself
    QTest::addColumn<double>("ratio");
    // Vuro zoom 100..200, Sela4K 100..400: the status record has it at different places.
    QTest::newRow("vuro") << "vuro" << 150 << 1.5;
    QTest::newRow("sela4k") << "sela4k" << 175 << 1.25;
}

// uvcvideo answers ZOOM_ABSOLUTE from its copy unless the camera's GET_INFO has the auto-update
// bit, which this camera does not set: a zoom the camera changed by itself (tracking, a preset)
// is read from the camera's status record instead.
void TestCameraControlsOnLinux::zoomRatioFollowsTheCamerasOwnMoves()
{
    QFETCH(QString, model);
    QFETCH(int, zoom);
    QFETCH(double, ratio);
    CommandCamera cam(config(model.toLatin1().constData()));
    QVERIFY(cam.ok);
    QVERIFY(cam.device->initDev());
    QCOMPARE(cam.device->cameraGetZoomRatio(), 1.0);
    QVERIFY(cam.camera->setControlValue(SimUnitKind::CameraTerminal, kZoomAbsolute, zoom));
    QCOMPARE(cam.device->cameraGetZoomRatio(), ratio);
}

// uvcvideo maps no V4L2 control to CONTRAST_AUTO: the getter reads the contrast and reports the
// auto switch off, without asking for it.
void TestCameraControlsOnLinux::contrastReadsWithoutItsUnreachableAutoSwitch()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->setControlValue(SimUnitKind::ProcessingUnit, 0x03, 70));
    bool autoOn = true;
    int value = 0;
    QCOMPARE(cam.device->uvcContrastControlGet(autoOn, value), 0);
    QCOMPARE(autoOn, false);
    QCOMPARE(value, 70);
    QVERIFY(cam.fx.requests(cam.pu(), kContrastAuto).isEmpty());
}

void TestCameraControlsOnLinux::relativePanTiltWorksBothWays_data()
{
    QTest::addColumn<int>("form");  // SimControlOptions::RelativeRange
    QTest::addColumn<double>("pan");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<QByteArray>("written");  // empty: nothing reaches the camera, -1
    using Range = SimControlOptions::RelativeRange;
    // Top speeds 30 (pan) and 20 (tilt). A camera whose GET_MIN is the fastest move back goes
    // back as fast as forth.
    QTest::newRow("fastest reverse: half left, full up")
        << int(Range::FastestReverse) << -0.5 << 1.5 << QByteArray("ff0f0114");
    QTest::newRow("fastest reverse: nearly full down")
        << int(Range::FastestReverse) << 0.02 << -0.999 << QByteArray("0000ff13");
    // GET_MIN the slowest speed (1): uvcvideo lets a move back go at that speed only.
    QTest::newRow("speeds only: full left")
        << int(Range::SpeedOnly) << -1.0 << 0.5 << QByteArray("ff01010a");
    QTest::newRow("speeds only: half left is too slow to move")
        << int(Range::SpeedOnly) << -0.5 << 1.5 << QByteArray("00000114");
    // GET_MIN FF 00: the driver's speed range starts at 0, so nothing moves back.
    QTest::newRow("field limits: forth")
        << int(Range::FieldLimits) << 0.5 << 1.0 << QByteArray("010f0114");
    QTest::newRow("field limits: back") << int(Range::FieldLimits) << -0.5 << 1.0 << QByteArray();
}

void TestCameraControlsOnLinux::relativePanTiltWorksBothWays()
{
    QFETCH(int, form);
    QFETCH(double, pan);
    QFETCH(double, tilt);
    QFETCH(QByteArray, written);
    SimControlOptions options;
    options.relativeRange = SimControlOptions::RelativeRange(form);
    CommandCamera cam(config("vuro", options));
    QVERIFY(cam.ok);
    QCOMPARE(cam.device->uvcPanTiltRelativeControl(pan, tilt), written.isEmpty() ? -1 : 0);
    const QList<sim::SimTraceRecord> writes = cam.fx.requests(cam.ct(), kPanTiltRelative,
                                                              UvcRequest::SetCur);
    QCOMPARE(writes.size(), written.isEmpty() ? 0 : 1);
    if (!written.isEmpty())
        QCOMPARE(writes.first().data.toHex(), written);
    QCOMPARE(cam.device->uvcPanTiltRelativeControl(0.0, 0.0), 0);
}

// uvcvideo refuses a manual value while its auto switch is on: the setters switch to manual
// first, so the value reaches the camera whatever mode it was in.
void TestCameraControlsOnLinux::manualValuesAreWrittenAfterTheirAutoSwitch()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    // The camera starts in aperture priority, auto focus and auto white balance.
    QCOMPARE(cam.device->uvcExposureSet(false, 300), 0);
    QCOMPARE(cam.camera->controlValue(SimUnitKind::CameraTerminal, 0x04), int64_t(300));
    QCOMPARE(cam.device->uvcFocusSet(false, 40), 0);
    QCOMPARE(cam.camera->controlValue(SimUnitKind::CameraTerminal, 0x06), int64_t(40));
    QCOMPARE(cam.device->uvcWhiteBalanceTemperatureControlSet(false, 5000), 0);
    QCOMPARE(cam.camera->controlValue(SimUnitKind::ProcessingUnit, 0x0A), int64_t(5000));
    bool autoOn = true;
    int value = 0;
    QCOMPARE(cam.device->uvcExposureGet(autoOn, value), 0);
    QCOMPARE(autoOn, false);
    QCOMPARE(value, 300);
}

void TestCameraControlsOnLinux::valuesTheCameraChangesItselfReadAsTheDriverKeptThem_data()
{
    QTest::addColumn<bool>("autoUpdate");  // the camera's GET_INFO carries the auto-update bit
    QTest::newRow("without the auto-update bit") << false;
    QTest::newRow("with the auto-update bit") << true;
}

// Exposure time in automatic exposure and the gimbal's position change without the application:
// uvcvideo asks the camera again only for a control marked as updating by itself, and neither
// has another source, so without the bit the application gets what the driver first read. It
// then starts manual exposure from that time and reports a position the gimbal has not reached.
void TestCameraControlsOnLinux::valuesTheCameraChangesItselfReadAsTheDriverKeptThem()
{
    QFETCH(bool, autoUpdate);
    SimControlOptions options;
    if (autoUpdate)
        options.autoUpdate = SimControlOptions::selfChangingControls();
    CommandCamera cam(config("vuro", options));
    QVERIFY(cam.ok);
    bool autoOn = false;
    int first = 0;
    QCOMPARE(cam.device->uvcExposureGet(autoOn, first), 0);
    QVERIFY(autoOn);
    QVERIFY(cam.camera->setControlValue(SimUnitKind::CameraTerminal, 0x04, first + 50));
    int now = 0;
    QCOMPARE(cam.device->uvcExposureGet(autoOn, now), 0);
    QCOMPARE(now, autoUpdate ? first + 50 : first);

    // The gimbal is still on its way to the position just written when the read comes.
    constexpr int32_t kThirtyDegrees = 30 * 3600;  // arc seconds, as the camera reports them
    QCOMPARE(cam.device->uvcPanTiltAbsoluteControl(30, 0), 0);
    int32_t pan = 0;
    int32_t tilt = 0;
    QCOMPARE(cam.device->uvcPanTiltAbsoluteControlGet(pan, tilt), 0);
    QVERIFY(cam.camera->gimbalMoving());
    QVERIFY2(autoUpdate ? pan < kThirtyDegrees : pan == kThirtyDegrees, QByteArray::number(pan));
}

QTEST_GUILESS_MAIN(TestCameraControlsOnLinux)
#include "tst_cameracontrolsonlinux.moc"
