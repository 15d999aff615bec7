// The picture controls against the simulated camera: values read with the signedness UVC gives
// each control, the order and bytes of writes with and without the auto switch, the reported
// ranges, and reads that fail half way.
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

#include <functional>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimTransferTarget;
using sim::SimUnitKind;
using test::Command;
using test::CommandCamera;

using Getter = std::function<int(UvcDevice&, bool&, int&)>;
using RangeGetter = std::function<int(UvcDevice&, UvcDevice::CameraParamRange&)>;
Q_DECLARE_METATYPE(Getter)
Q_DECLARE_METATYPE(RangeGetter)

namespace {

constexpr SimUnitKind CT = SimUnitKind::CameraTerminal;
constexpr SimUnitKind PU = SimUnitKind::ProcessingUnit;

// Selectors (UVC 1.5, A.9.4 and A.9.5).
constexpr uint8_t kAeMode = 0x02, kExposure = 0x04, kFocusAbs = 0x06, kFocusAuto = 0x08;
constexpr uint8_t kBacklight = 0x01, kBrightness = 0x02, kContrast = 0x03, kGain = 0x04;
constexpr uint8_t kHue = 0x06, kSaturation = 0x07, kSharpness = 0x08, kWbTemp = 0x0A;
constexpr uint8_t kWbAuto = 0x0B, kHueAuto = 0x10, kContrastAuto = 0x13;

struct Setting
{
    SimUnitKind unit;
    uint8_t selector;
    int64_t value;
};

// "unit:selector:hex" of every SET_CUR on the camera terminal and processing unit, in order.
QStringList writes(const CommandCamera& cam)
{
    QStringList out;
    for (const sim::SimTraceRecord& r : cam.fx.requests()) {
        if (r.request == UvcRequest::SetCur && r.unit != cam.xu())
            out << QStringLiteral("%1:%2:%3")
                       .arg(r.unit == cam.ct() ? "ct" : "pu")
                       .arg(r.selector, 2, 16, QLatin1Char('0'))
                       .arg(QString::fromLatin1(r.data.toHex()));
    }
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(QList<Setting>)

class TestStandardControls : public QObject
{
    Q_OBJECT

private slots:
    void getters_data();
    void getters();
    void setters_data();
    void setters();
    void ranges_data();
    void ranges();
    void failedRangeLeavesRangeAlone();
    void failedSecondReadKeepsFirstOutput();
};

void TestStandardControls::getters_data()
{
    QTest::addColumn<QList<Setting>>("camera");
    QTest::addColumn<Getter>("getter");
    QTest::addColumn<bool>("autoOn");
    QTest::addColumn<int>("value");

    const Getter focus = [](UvcDevice& d, bool& a, int& v) { return d.uvcFocusGet(a, v); };
    const Getter exposure = [](UvcDevice& d, bool& a, int& v) { return d.uvcExposureGet(a, v); };
    QTest::newRow("focus manual") << QList<Setting>{{CT, kFocusAuto, 0}, {CT, kFocusAbs, 200}}
                                  << focus << false << 200;
    QTest::newRow("focus auto") << QList<Setting>{{CT, kFocusAuto, 1}, {CT, kFocusAbs, 17}} << focus
                                << true << 17;
    QTest::newRow("exposure manual")
        << QList<Setting>{{CT, kAeMode, 1}, {CT, kExposure, 4000}} << exposure << false << 4000;
    QTest::newRow("exposure auto") << QList<Setting>{{CT, kAeMode, 2}} << exposure << true << 100;
    QTest::newRow("aperture priority is auto")
        << QList<Setting>{{CT, kAeMode, 8}} << exposure << true << 100;
    QTest::newRow("shutter priority is manual")
        << QList<Setting>{{CT, kAeMode, 4}} << exposure << false << 100;
    QTest::newRow("backlight has no auto")
        << QList<Setting>{{PU, kBacklight, 2}} << Getter([](UvcDevice& d, bool& a, int& v) {
               return d.uvcBacklightCompensationControlGet(a, v);
           })
        << false << 2;
    QTest::newRow("gain has no auto")
        << QList<Setting>{{PU, kGain, 30}}
        << Getter([](UvcDevice& d, bool& a, int& v) { return d.uvcGainControlGet(a, v); }) << false
        << 30;
    QTest::newRow("white balance manual")
        << QList<Setting>{{PU, kWbAuto, 0}, {PU, kWbTemp, 5000}}
        << Getter([](UvcDevice& d, bool& a, int& v) {
               return d.uvcWhiteBalanceTemperatureControlGet(a, v);
           })
        << false << 5000;
    QTest::newRow("brightness is signed")
        << QList<Setting>{{PU, kBrightness, -40}} << Getter([](UvcDevice& d, bool& a, int& v) {
               a = false;
               return d.uvcBrightnessControlGet(v);
           })
        << false << -40;
    QTest::newRow("contrast with its auto switch")
        << QList<Setting>{{PU, kContrastAuto, 1}, {PU, kContrast, 75}}
        << Getter([](UvcDevice& d, bool& a, int& v) { return d.uvcContrastControlGet(a, v); })
        << true << 75;
    QTest::newRow("saturation") << QList<Setting>{{PU, kSaturation, 99}}
                                << Getter([](UvcDevice& d, bool& a, int& v) {
                                       a = false;
                                       return d.uvcSaturationControlGet(v);
                                   })
                                << false << 99;
    QTest::newRow("sharpness") << QList<Setting>{{PU, kSharpness, 3}}
                               << Getter([](UvcDevice& d, bool& a, int& v) {
                                      a = false;
                                      return d.uvcSharpnessControlGet(v);
                                  })
                               << false << 3;
    QTest::newRow("hue is signed")
        << QList<Setting>{{PU, kHueAuto, 0}, {PU, kHue, -90}}
        << Getter([](UvcDevice& d, bool& a, int& v) { return d.uvcHueControlGet(a, v); }) << false
        << -90;
}

void TestStandardControls::getters()
{
    QFETCH(QList<Setting>, camera);
    QFETCH(Getter, getter);
    QFETCH(bool, autoOn);
    QFETCH(int, value);
    CommandCamera cam;
    QVERIFY(cam.ok);
    for (const Setting& s : camera)
        QVERIFY2(cam.camera->setControlValue(s.unit, s.selector, s.value),
                 qPrintable(QString::number(s.selector)));

    bool readAuto = !autoOn;
    int readValue = -12345;
    QCOMPARE(getter(*cam.device, readAuto, readValue), 0);
    QCOMPARE(readAuto, autoOn);
    QCOMPARE(readValue, value);
}

void TestStandardControls::setters_data()
{
    QTest::addColumn<Command>("setter");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("result");

    QTest::newRow("focus manual: auto off, then the value")
        << Command([](UvcDevice& d) { return d.uvcFocusSet(false, 200); })
        << QStringList{"ct:08:00", "ct:06:c800"} << 0;
    QTest::newRow("focus 300 is beyond the camera's range")
        << Command([](UvcDevice& d) { return d.uvcFocusSet(false, 300); })
        << QStringList{"ct:08:00", "ct:06:2c01"} << -1;
    QTest::newRow("focus auto: the switch only")
        << Command([](UvcDevice& d) { return d.uvcFocusSet(true, 200); }) << QStringList{"ct:08:01"}
        << 0;
    QTest::newRow("exposure auto: AE_MODE 2 only")
        << Command([](UvcDevice& d) { return d.uvcExposureSet(true, 300); })
        << QStringList{"ct:02:02"} << 0;
    QTest::newRow("exposure manual: AE_MODE 1, then 4 bytes")
        << Command([](UvcDevice& d) { return d.uvcExposureSet(false, 300); })
        << QStringList{"ct:02:01", "ct:04:2c010000"} << 0;
    QTest::newRow("white balance manual")
        << Command([](UvcDevice& d) { return d.uvcWhiteBalanceTemperatureControlSet(false, 5000); })
        << QStringList{"pu:0b:00", "pu:0a:8813"} << 0;
    QTest::newRow("white balance auto")
        << Command([](UvcDevice& d) { return d.uvcWhiteBalanceTemperatureControlSet(true, 5000); })
        << QStringList{"pu:0b:01"} << 0;
    QTest::newRow("backlight ignores auto")
        << Command([](UvcDevice& d) { return d.uvcBacklightCompensationControlSet(true, 1); })
        << QStringList{"pu:01:0100"} << 0;
    QTest::newRow("gain ignores auto")
        << Command([](UvcDevice& d) { return d.uvcGainControlSet(true, 40); })
        << QStringList{"pu:04:2800"} << 0;
    QTest::newRow("contrast value only")
        << Command([](UvcDevice& d) { return d.uvcContrastControlSet(80); })
        << QStringList{"pu:03:5000"} << 0;
    QTest::newRow("saturation") << Command(
        [](UvcDevice& d) { return d.uvcSaturationControlSet(10); })
                                << QStringList{"pu:07:0a00"} << 0;
    QTest::newRow("sharpness") << Command(
        [](UvcDevice& d) { return d.uvcSharpnessControlSet(100); })
                               << QStringList{"pu:08:6400"} << 0;
    QTest::newRow("hue negative") << Command([](UvcDevice& d) { return d.uvcHueControlSet(-90); })
                                  << QStringList{"pu:06:a6ff"} << 0;
}

void TestStandardControls::setters()
{
    QFETCH(Command, setter);
    QFETCH(QStringList, written);
    QFETCH(int, result);
    CommandCamera cam;
    QVERIFY(cam.ok);
    QCOMPARE(setter(*cam.device), result);
    QCOMPARE(writes(cam), written);
}

// Ranges the simulated camera reports (sim::simControlTable); hue is signed, the rest unsigned.
void TestStandardControls::ranges_data()
{
    QTest::addColumn<RangeGetter>("range");
    QTest::addColumn<QList<qint64>>("expected");  // min, max, step, default

    QTest::newRow("focus") << RangeGetter([](UvcDevice& d, auto& r) {
        return d.uvcFocusRangeAbsGet(r);
    }) << QList<qint64>{0, 255, 1, 128};
    QTest::newRow("exposure") << RangeGetter([](UvcDevice& d, auto& r) {
        return d.uvcExposureRangeAbsGet(r);
    }) << QList<qint64>{1, 4000, 1, 100};
    QTest::newRow("backlight") << RangeGetter([](UvcDevice& d, auto& r) {
        return d.uvcBacklightCompensationControlRangeGet(r);
    }) << QList<qint64>{0, 18, 1, 9};
    QTest::newRow("gain") << RangeGetter([](UvcDevice& d, auto& r) {
        return d.uvcGainControlRangeGet(r);
    }) << QList<qint64>{0, 48, 1, 1};
    QTest::newRow("white balance") << RangeGetter([](UvcDevice& d, auto& r) {
        return d.uvcWhiteBalanceColorTemperatureControlRangeGet(r);
    }) << QList<qint64>{2800, 6500, 10, 4600};
    QTest::newRow("contrast") << RangeGetter([](UvcDevice& d, auto& r) {
        return d.uvcContrastControlRangeGet(r);
    }) << QList<qint64>{0, 100, 1, 50};
    QTest::newRow("saturation") << RangeGetter([](UvcDevice& d, auto& r) {
        return d.uvcSaturationControlRangeGet(r);
    }) << QList<qint64>{0, 100, 1, 64};
    QTest::newRow("sharpness") << RangeGetter([](UvcDevice& d, auto& r) {
        return d.uvcSharpnessControlRangeGet(r);
    }) << QList<qint64>{0, 100, 1, 50};
    QTest::newRow("hue") << RangeGetter([](UvcDevice& d, auto& r) {
        return d.uvcHueControlRangeGet(r);
    }) << QList<qint64>{-180, 180, 1, 0};
}

void TestStandardControls::ranges()
{
    QFETCH(RangeGetter, range);
    QFETCH(QList<qint64>, expected);
    CommandCamera cam;
    QVERIFY(cam.ok);
    UvcDevice::CameraParamRange r;
    QCOMPARE(range(*cam.device, r), 0);
    QCOMPARE((QList<qint64>{r.min, r.max, r.step, r.defaultValue}), expected);
    QVERIFY(r.min <= r.defaultValue && r.defaultValue <= r.max);
    QVERIFY(r.step > 0 && (r.max - r.min) % r.step == 0);

    QList<UvcRequest> asked;
    for (const sim::SimTraceRecord& rec : cam.fx.requests())
        asked << rec.request;
    QCOMPARE(asked, (QList<UvcRequest>{UvcRequest::GetMin, UvcRequest::GetMax, UvcRequest::GetRes,
                                       UvcRequest::GetDef}));
}

void TestStandardControls::failedRangeLeavesRangeAlone()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.failTransfers(SimTransferTarget::ProcessingUnit, kHue, UvcRequest::GetDef, 1);
    UvcDevice::CameraParamRange r{7, 8, 9, 10};
    QCOMPARE(cam.device->uvcHueControlRangeGet(r), -1);
    QCOMPARE((QList<qint64>{r.min, r.max, r.step, r.defaultValue}), (QList<qint64>{7, 8, 9, 10}));
}

// A getter writes each output right after its read: a failed value read keeps the auto flag.
void TestStandardControls::failedSecondReadKeepsFirstOutput()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->setControlValue(CT, kFocusAuto, 1));
    cam.failTransfers(SimTransferTarget::CameraTerminal, kFocusAbs, UvcRequest::GetCur, -1);
    bool autoOn = false;
    int value = -5;
    QCOMPARE(cam.device->uvcFocusGet(autoOn, value), -1);
    QCOMPARE(autoOn, true);
    QCOMPARE(value, -5);

    cam.failTransfers(SimTransferTarget::CameraTerminal, kAeMode, UvcRequest::GetCur, 0);
    autoOn = true;
    QCOMPARE(cam.device->uvcExposureGet(autoOn, value), -1);
    QCOMPARE(autoOn, true);
}

QTEST_GUILESS_MAIN(TestStandardControls)
#include "tst_standardcontrols.moc"
