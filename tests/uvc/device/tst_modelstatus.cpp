// The status record read in the layout of the camera's model: each setting of the simulated
// camera comes back under its own name for every model, and a setting the model does not
// report comes back as absent, whatever bytes stand where another model keeps it.
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/ModelStatus.h"
#include "uvc/device/UvcDevice.h"

#include <QtTest>

using namespace vexa::pc;
using sim::SimField;

Q_DECLARE_METATYPE(SimField)
Q_DECLARE_METATYPE(StatusField)

namespace {

constexpr int kAbsent = -1000;

}  // namespace

class TestModelStatus : public QObject
{
    Q_OBJECT

private slots:
    void settingsReadUnderTheirNames_data();
    void settingsReadUnderTheirNames();
    void layoutFollowsTheProduct_data();
    void layoutFollowsTheProduct();
    void selaValuesInTheCommonMeaning_data();
    void selaValuesInTheCommonMeaning();
};

void TestModelStatus::settingsReadUnderTheirNames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<StatusField>("field");
    QTest::addColumn<SimField>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");  // kAbsent: the model reports no such field

    struct Row
    {
        const char* name;
        StatusField field;
        SimField setting;
        int value;
        int vuro;  // what a Vuro and a Vuro4K report
        int sela;  // what a Sela and a Sela4K report
    };
    const Row rows[] = {
        {"ai target lock", StatusField::AiTargetLock, SimField::AiTargetLock, 1, 1, kAbsent},
        {"gesture switch", StatusField::GestureControl, SimField::GestureControl, 1, 1, kAbsent},
        {"anti-flicker 60 Hz", StatusField::AntiFlicker, SimField::AntiFlicker, 2, 2, 2},
        {"anti-flicker 50 Hz", StatusField::AntiFlicker, SimField::AntiFlicker, 1, 1, 1},
        {"hdr", StatusField::Hdr, SimField::Hdr, 1, 1, 1},
        {"face exposure", StatusField::FaceExposure, SimField::FaceExposure, 1, 1, 1},
        {"noise cancellation", StatusField::NoiseCancellation, SimField::NoiseCancellation, 1, 1,
         1},
        {"asleep", StatusField::RunState, SimField::RunState, 3, 3, 3},
        {"awake", StatusField::RunState, SimField::RunState, 1, 1, 1},
        {"auto sleep 600 s", StatusField::SleepTime, SimField::SleepTime, 600, 600, 600},
        {"auto sleep off", StatusField::SleepTime, SimField::SleepTime, -120, -120, -120},
        {"portrait screen", StatusField::ScreenMode, SimField::ScreenMode, 1, 1, 1},
        {"face focus", StatusField::FaceFocus, SimField::FaceFocus, 1, 1, 1},
        {"portrait mode", StatusField::PortraitMode, SimField::PortraitMode, 1, 1, kAbsent},
        {"manual focus", StatusField::ManualFocus, SimField::ManualFocus, 37, 37, kAbsent},
        {"auto focus", StatusField::AutoFocus, SimField::AutoFocus, 1, kAbsent, 1},
    };
    for (const char* model : {"vuro", "vuro4k", "sela", "sela4k"}) {
        const bool sela = QByteArray(model).startsWith("sela");
        for (const Row& r : rows) {
            QTest::addRow("%s %s", model, r.name)
                << model << r.field << r.setting << r.value << (sela ? r.sela : r.vuro);
        }
    }
}

void TestModelStatus::settingsReadUnderTheirNames()
{
    QFETCH(QString, model);
    QFETCH(StatusField, field);
    QFETCH(SimField, setting);
    QFETCH(int, value);
    QFETCH(int, expected);

    test::UvcSimFixture fx;
    sim::SimCameraConfig config;
    config.model = model;
    const auto camera = fx.attach(config);
    UvcDevice device(fx.refOf(camera), UvcDevice::DevModeUvc);
    QCOMPARE(device.open(), 0);
    QVERIFY(device.initDev());
    // Every byte another model reads is set, so that a read in the wrong layout shows.
    for (SimField other : {SimField::AiTargetLock, SimField::GestureControl, SimField::MediaMode,
                           SimField::PortraitMode, SimField::BackgroundMode}) {
        camera->setField(other, 1);
    }
    QVERIFY(camera->setField(setting, value));
    CameraStatus record;
    QVERIFY(device.getCameraStatus(record));

    const ModelStatus status(device, record);
    if (expected == kAbsent) {
        QVERIFY(!status.has(field));
        QVERIFY(!status.value(field));
        QVERIFY(!status.flag(field));
    } else {
        QVERIFY(status.has(field));
        QCOMPARE(status.value(field).value_or(kAbsent), expected);
        QCOMPARE(status.flag(field).value_or(false), expected != 0);
    }
    // The cached record reads the same.
    QCOMPARE(ModelStatus::lastOf(device).value(field), status.value(field));
}

void TestModelStatus::layoutFollowsTheProduct_data()
{
    QTest::addColumn<int>("productType");
    QTest::addColumn<int>("layout");
    QTest::newRow("vuro") << 0 << int(ModelStatus::VuroLayout);
    QTest::newRow("vuro4k") << 1 << int(ModelStatus::VuroLayout);
    QTest::newRow("sela") << 2 << int(ModelStatus::SelaLayout);
    QTest::newRow("sela4k") << 3 << int(ModelStatus::SelaLayout);
    QTest::newRow("qx") << 4 << int(ModelStatus::VuroLayout);
    QTest::newRow("unknown") << 5 << int(ModelStatus::VuroLayout);
}

void TestModelStatus::layoutFollowsTheProduct()
{
    QFETCH(int, productType);
    QFETCH(int, layout);
    QCOMPARE(int(ModelStatus::layoutOf(productType)), layout);
}

void TestModelStatus::selaValuesInTheCommonMeaning_data()
{
    QTest::addColumn<StatusField>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("expected");
    // Run state: 3 asleep, 4 privacy, anything else the normal state.
    QTest::newRow("run state 0") << StatusField::RunState << 2 << 0 << 1;
    QTest::newRow("run state 2") << StatusField::RunState << 2 << 2 << 1;
    QTest::newRow("run state 3") << StatusField::RunState << 2 << 3 << 3;
    QTest::newRow("run state 4") << StatusField::RunState << 2 << 4 << 4;
    // Anti-flicker: 0 off, 1 50 Hz, anything else 60 Hz.
    QTest::newRow("anti-flicker 0") << StatusField::AntiFlicker << 7 << 0 << 0;
    QTest::newRow("anti-flicker 1") << StatusField::AntiFlicker << 7 << 1 << 1;
    QTest::newRow("anti-flicker 7") << StatusField::AntiFlicker << 7 << 7 << 2;
    QTest::newRow("zoom") << StatusField::Zoom << 8 << 0xC8 << 0xC8;
}

void TestModelStatus::selaValuesInTheCommonMeaning()
{
    QFETCH(StatusField, field);
    QFETCH(int, offset);
    QFETCH(int, raw);
    QFETCH(int, expected);
    CameraStatus record;
    record.bytes[offset] = static_cast<uint8_t>(raw);
    QCOMPARE(ModelStatus(record, ModelStatus::SelaLayout).value(field).value_or(kAbsent),
             expected);
    // The Vuro layout keeps its run-state values as they are.
    CameraStatus vuro;
    vuro.bytes[9] = 2;
    QCOMPARE(ModelStatus(vuro, ModelStatus::VuroLayout).value(StatusField::RunState).value_or(0),
             2);
}

QTEST_GUILESS_MAIN(TestModelStatus)
#include "tst_modelstatus.moc"
