// The status record as the camera models fill it: each setting of the simulated camera shows up
// at the byte its model's layout names, read through a camera object.
#include "sim/camera/SimModel.h"
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/commands/ProductTables.h"
#include "uvc/device/StatusFields.h"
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

std::shared_ptr<sim::SimCamera> attachModel(test::UvcSimFixture& fx, const QString& model)
{
    sim::SimCameraConfig config;
    config.model = model;
    return fx.attach(config);
}

}  // namespace

class TestCameraStatus : public QObject
{
    Q_OBJECT

private slots:
    void fieldsSitWhereTheLayoutSays_data();
    void fieldsSitWhereTheLayoutSays();
    void fieldsReadInTheModelsLayout_data();
    void fieldsReadInTheModelsLayout();
    void selaRunStates_data();
    void selaRunStates();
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
    vuro("noise cancellation", SimField::NoiseCancellation, 1, CameraStatus::VuroNoiseCancellation,
         U8);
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
    sela("noise cancellation", SimField::NoiseCancellation, 1, CameraStatus::SelaNoiseCancellation,
         U8);
    sela("screen mode", SimField::ScreenMode, 1, CameraStatus::SelaScreenMode, U8);
    sela("auto-framing size", SimField::AutoFramingSize, 1, CameraStatus::SelaAutoFramingSize, U8);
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
    const auto camera = attachModel(fx, model);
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

void TestCameraStatus::fieldsReadInTheModelsLayout_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("sela");
    QTest::newRow("vuro") << "vuro" << false;
    QTest::newRow("vuro4k") << "vuro4k" << false;
    QTest::newRow("sela") << "sela" << true;
    QTest::newRow("sela4k") << "sela4k" << true;
}

// Every model's settings come back through StatusFields with the same values, and the fields
// the Sela record has no byte for read as missing rather than as another setting's byte.
void TestCameraStatus::fieldsReadInTheModelsLayout()
{
    QFETCH(QString, model);
    QFETCH(bool, sela);

    test::UvcSimFixture fx;
    const auto camera = attachModel(fx, model);
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);
    device.setSysType(UvcDevice::DevMainSys);
    device.setDevInited(true);
    const QJsonObject info = device.getDevInfo();
    const StatusFields::Layout layout = StatusFields::layoutOf(
        ProductTables::productType(info.value(QStringLiteral("product")).toString(),
                                   info.value(QStringLiteral("platform")).toString()));
    QCOMPARE(layout, sela ? StatusFields::SelaLayout : StatusFields::VuroLayout);

    QVERIFY(camera->setField(SimField::RunState, 3));
    QVERIFY(camera->setField(SimField::Zoom, camera->model().zoomMin + 37));
    QVERIFY(camera->setField(SimField::ScreenMode, 1));
    QVERIFY(camera->setField(SimField::SleepTime, 600));
    QVERIFY(camera->setField(SimField::NoiseCancellation, 1));
    QVERIFY(camera->setField(SimField::MediaMode, 2));
    QVERIFY(camera->setField(SimField::AntiFlicker, 2));
    CameraStatus status;
    QVERIFY(device.getCameraStatus(status));
    const StatusFields fields(status, layout);
    QCOMPARE(fields.runState(), 3);
    QCOMPARE(fields.rawZoom(), camera->model().zoomMin + 37);
    QCOMPARE(fields.screenMode(), 1);
    QCOMPARE(fields.value(StatusFields::SleepTime), std::optional<int>(600));
    QCOMPARE(fields.value(StatusFields::NoiseCancellation), std::optional<int>(1));
    QCOMPARE(fields.value(StatusFields::AntiFlicker), std::optional<int>(2));
    for (StatusFields::Field vuroOnly : {StatusFields::AiTargetLock, StatusFields::GestureControl,
                                         StatusFields::PortraitMode, StatusFields::ManualFocus})
        QCOMPARE(fields.has(vuroOnly), !sela);
    QCOMPARE(fields.has(StatusFields::MediaMode), sela);
}

void TestCameraStatus::selaRunStates_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("read");
    // The Sela layout names only the states that are not normal.
    QTest::newRow("asleep") << 3 << 3;
    QTest::newRow("privacy") << 4 << 4;
    QTest::newRow("0 is normal") << 0 << 1;
    QTest::newRow("2 is normal") << 2 << 1;
    QTest::newRow("1 is normal") << 1 << 1;
}

void TestCameraStatus::selaRunStates()
{
    QFETCH(int, reported);
    QFETCH(int, read);
    CameraStatus status;
    status.bytes[CameraStatus::SelaRunState] = uint8_t(reported);
    // Byte 9, the Vuro run state, says asleep: a Sela record must not be read there.
    status.bytes[CameraStatus::VuroRunState] = 3;
    QCOMPARE(StatusFields(status, StatusFields::SelaLayout).runState(), read);
}

QTEST_GUILESS_MAIN(TestCameraStatus)
#include "tst_camerastatus.moc"
