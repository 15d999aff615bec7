// The status record as the camera models fill it: each setting of the simulated camera shows up
// at the byte its model's layout names, read through a camera object.
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/UvcDevice.h"

#include <QtTest>

#include <memory>

using namespace vexa::pc;
using sim::SimField;

Q_DECLARE_METATYPE(SimField)

namespace {

enum Width { U8, U16, S16 };

int readAt(const CameraStatus& status, int offset, int width)
{
    switch (width) {
    case U16:
        return status.u16(offset);
    case S16:
        return status.s16(offset);
    default:
        return status.u8(offset);
    }
}

}  // namespace

class TestCameraStatus : public QObject
{
    Q_OBJECT

private slots:
    void fieldsSitWhereTheLayoutSays_data();
    void fieldsSitWhereTheLayoutSays();
};

void TestCameraStatus::fieldsSitWhereTheLayoutSays_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<SimField>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");

    const auto vuro = [](const char* name, SimField field, int value, int offset, int width) {
        QTest::addRow("vuro %s", name) << "vuro" << field << value << offset << width;
    };
    vuro("ai target lock", SimField::AiTargetLock, 1, CameraStatus::VuroAiTargetLock, U8);
    vuro("gesture control", SimField::GestureControl, 1, CameraStatus::VuroGestureControl, U8);
    vuro("anti-flicker", SimField::AntiFlicker, 2, CameraStatus::VuroAntiFlicker, U8);
    vuro("zoom", SimField::Zoom, 0x00B7, CameraStatus::VuroZoom, U16);
    vuro("hdr", SimField::Hdr, 1, CameraStatus::VuroHdr, U8);
    vuro("face exposure", SimField::FaceExposure, 1, CameraStatus::VuroFaceExposure, U8);
    vuro("noise cancellation", SimField::NoiseCancellation, 1,
         CameraStatus::VuroNoiseCancellation, U8);
    vuro("run state", SimField::RunState, 3, CameraStatus::VuroRunState, U8);
    vuro("sleep time off", SimField::SleepTime, -120, CameraStatus::VuroSleepTime, S16);
    vuro("screen mode", SimField::ScreenMode, 1, CameraStatus::VuroScreenMode, U8);
    vuro("face focus", SimField::FaceFocus, 1, CameraStatus::VuroFaceFocus, U8);
    vuro("portrait mode", SimField::PortraitMode, 1, CameraStatus::VuroPortraitMode, U8);

    const auto sela = [](const char* name, SimField field, int value, int offset, int width) {
        QTest::addRow("sela4k %s", name) << "sela4k" << field << value << offset << width;
    };
    sela("media mode", SimField::MediaMode, 2, CameraStatus::SelaMediaMode, U8);
    sela("hdr", SimField::Hdr, 1, CameraStatus::SelaHdr, U8);
    sela("run state", SimField::RunState, 3, CameraStatus::SelaRunState, U8);
    sela("face exposure", SimField::FaceExposure, 1, CameraStatus::SelaFaceExposure, U8);
    sela("background kind", SimField::BackgroundMode, 18, CameraStatus::SelaBackgroundKind, U8);
    sela("blur level", SimField::MaskLevel, 3, CameraStatus::SelaBlurLevel, U8);
    sela("anti-flicker", SimField::AntiFlicker, 1, CameraStatus::SelaAntiFlicker, U8);
    sela("zoom", SimField::Zoom, 0x0123, CameraStatus::SelaZoom, U16);
    sela("noise cancellation", SimField::NoiseCancellation, 1,
         CameraStatus::SelaNoiseCancellation, U8);
    sela("screen mode", SimField::ScreenMode, 1, CameraStatus::SelaScreenMode, U8);
    sela("auto-framing size", SimField::AutoFramingSize, 1, CameraStatus::SelaAutoFramingSize,
         U8);
    sela("sleep time", SimField::SleepTime, 600, CameraStatus::SelaSleepTime, S16);
    sela("face focus", SimField::FaceFocus, 1, CameraStatus::SelaFaceFocus, U8);
    sela("auto focus", SimField::AutoFocus, 1, CameraStatus::SelaAutoFocus, U8);
}

void TestCameraStatus::fieldsSitWhereTheLayoutSays()
{
    QFETCH(QString, model);
    QFETCH(SimField, field);
    QFETCH(int, value);
    QFETCH(int, offset);
    QFETCH(int, width);

    test::UvcSimFixture fx;
    sim::SimCameraConfig config;
    config.model = model;
    const auto camera = fx.attach(config);
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);
    device.setSysType(UvcDevice::DevMainSys);

    CameraStatus before;
    QVERIFY(device.getCameraStatus(before));
    QVERIFY(camera->setField(field, value));
    CameraStatus after;
    QVERIFY(device.getCameraStatus(after));

    QCOMPARE(readAt(after, offset, width), value);
    QCOMPARE(device.lastCameraStatus(), after);
    // Only the bytes of this setting changed, and the two bytes behind the camera's 60 are 0.
    const int size = width == U8 ? 1 : 2;
    for (int i = 0; i < CameraStatus::kSize; ++i) {
        if (i < offset || i >= offset + size)
            QCOMPARE(int(after.bytes[i]), int(before.bytes[i]));
    }
    QCOMPARE(int(after.bytes[60]) | int(after.bytes[61]), 0);
}

QTEST_GUILESS_MAIN(TestCameraStatus)
#include "tst_camerastatus.moc"
