// How device ranges and values become slider ranges, positions and labels in the camera image
// settings dialog, the value tables behind three of its sliders, and the send throttle.
#include "comm/MonotonicClock.h"
#include "vistrel/imagesettings/ImageValueTables.h"
#include "vistrel/imagesettings/SliderScale.h"
#include "vistrel/widgets/SendThrottle.h"

#include <QtTest>

using vexa::pc::CameraParamRange;
using vexa::pc::MonotonicClock;
using vexa::pc::SendThrottle;
using vexa::pc::SliderScale;

namespace {

enum Kind { Raw, Kelvin, Compensation, Iso, Shutter };

SliderScale scaleOf(int kind)
{
    switch (kind) {
    case Kelvin:
        return SliderScale::kelvin();
    case Compensation:
        return SliderScale::table(vexa::pc::kExposureCompensateTable);
    case Iso:
        return SliderScale::table(vexa::pc::kISOTable);
    case Shutter:
        return SliderScale::table(vexa::pc::kShutterTable);
    default:
        return SliderScale::raw();
    }
}

CameraParamRange range(qint64 min, qint64 max, qint64 step, qint64 def = 0)
{
    CameraParamRange r;
    r.min = min;
    r.max = max;
    r.step = step;
    r.defaultValue = def;
    return r;
}

}  // namespace

Q_DECLARE_METATYPE(CameraParamRange)
Q_DECLARE_METATYPE(SliderScale::Setup)

class TestSliderScale : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { MonotonicClock::setForTests({}); }
    void rangeToSlider_data();
    void rangeToSlider();
    void positionsValuesLabels_data();
    void positionsValuesLabels();
    void valueTables();
    void throttle();
};

void TestSliderScale::rangeToSlider_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<CameraParamRange>("device");
    QTest::addColumn<SliderScale::Setup>("slider");
    QTest::addColumn<bool>("tableMode");

    QTest::newRow("shutter 1..4000: rows 0..33")
        << int(Shutter) << range(1, 4000, 1) << SliderScale::Setup{0, 33, 1, 1} << true;
    QTest::newRow("shutter 1..3000: 3000 in no row, raw")
        << int(Shutter) << range(1, 3000, 3) << SliderScale::Setup{1, 3000, 3, 299} << false;
    QTest::newRow("shutter 5..100: rows 4..17")
        << int(Shutter) << range(5, 100, 1) << SliderScale::Setup{4, 17, 1, 1} << true;
    QTest::newRow("gain 0..48: missing minimum counts as row 0")
        << int(Iso) << range(0, 48, 1) << SliderScale::Setup{0, 47, 1, 1} << true;
    QTest::newRow("gain 0..100: no row for either end, raw")
        << int(Iso) << range(0, 100, 1) << SliderScale::Setup{0, 100, 1, 10} << false;
    QTest::newRow("compensation 0..18")
        << int(Compensation) << range(0, 18, 1) << SliderScale::Setup{0, 18, 1, 1} << true;
    QTest::newRow("compensation 0..2")
        << int(Compensation) << range(0, 2, 1) << SliderScale::Setup{0, 2, 1, 1} << true;
    QTest::newRow("compensation 5..5: one row, raw")
        << int(Compensation) << range(5, 5, 1) << SliderScale::Setup{5, 5, 1, 1} << false;
    QTest::newRow("contrast 0..100 step 1: page 10")
        << int(Raw) << range(0, 100, 1) << SliderScale::Setup{0, 100, 1, 10} << false;
    QTest::newRow("contrast 0..5 step 1: page = step")
        << int(Raw) << range(0, 5, 1) << SliderScale::Setup{0, 5, 1, 1} << false;
    QTest::newRow("hue -180..180: page toward zero")
        << int(Raw) << range(-180, 180, 1) << SliderScale::Setup{-180, 180, 1, 36} << false;
    QTest::newRow("hue -15..-2 step 2")
        << int(Raw) << range(-15, -2, 2) << SliderScale::Setup{-15, -2, 2, 1} << false;
    QTest::newRow("colour temperature 2800..6500 step 100")
        << int(Kelvin) << range(2800, 6500, 100) << SliderScale::Setup{28, 65, 1, 3} << false;
    QTest::newRow("colour temperature 2800..3500 step 100: page = step / 100")
        << int(Kelvin) << range(2800, 3500, 100) << SliderScale::Setup{28, 35, 1, 1} << false;
    // 64-bit range values are taken as 32-bit.
    QTest::newRow("32-bit truncation")
        << int(Raw) << range(0x100000000LL + 3, 0x100000000LL + 53, 1)
        << SliderScale::Setup{3, 53, 1, 5} << false;
}

void TestSliderScale::rangeToSlider()
{
    QFETCH(int, kind);
    QFETCH(CameraParamRange, device);
    QFETCH(SliderScale::Setup, slider);
    QFETCH(bool, tableMode);
    SliderScale scale = scaleOf(kind);
    const SliderScale::Setup got = scale.setup(device);
    QCOMPARE(got.minimum, slider.minimum);
    QCOMPARE(got.maximum, slider.maximum);
    QCOMPARE(got.singleStep, slider.singleStep);
    QCOMPARE(got.pageStep, slider.pageStep);
    QCOMPARE(scale.tableMode(), tableMode);
}

void TestSliderScale::positionsValuesLabels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<CameraParamRange>("device");
    QTest::addColumn<int>("deviceValue");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("sent");  // what the position sends

    QTest::newRow("shutter row 17 is 1/100")
        << int(Shutter) << range(1, 4000, 1) << 100 << 17 << "1/100" << 100;
    QTest::newRow("shutter value in no row sits at row 0")
        << int(Shutter) << range(1, 4000, 1) << 7 << 0 << "1/6400" << 1;
    QTest::newRow("shutter in raw mode: position 17 sends 17")
        << int(Shutter) << range(1, 3000, 1) << 17 << 17 << "17" << 17;
    QTest::newRow("ISO: gain 4 is 400") << int(Iso) << range(0, 48, 1) << 4 << 3 << "400" << 4;
    QTest::newRow("ISO: first position shows 100 and sends 1")
        << int(Iso) << range(0, 48, 1) << 0 << 0 << "100" << 1;
    QTest::newRow("ISO: last row") << int(Iso) << range(1, 48, 1) << 48 << 47 << "4800" << 48;
    QTest::newRow("compensation 9 is 0 EV")
        << int(Compensation) << range(0, 18, 1) << 9 << 9 << "0" << 9;
    QTest::newRow("compensation 1 is -2.7 EV")
        << int(Compensation) << range(0, 2, 1) << 1 << 1 << "-2.7" << 1;
    QTest::newRow("contrast") << int(Raw) << range(0, 100, 1) << 42 << 42 << "42" << 42;
    QTest::newRow("hue negative") << int(Raw) << range(-180, 180, 1) << -7 << -7 << "-7" << -7;
    QTest::newRow("4650 K sits at 46, labelled exactly")
        << int(Kelvin) << range(2800, 6500, 100) << 4650 << 46 << "4650 K" << 4600;
}

void TestSliderScale::positionsValuesLabels()
{
    QFETCH(int, kind);
    QFETCH(CameraParamRange, device);
    QFETCH(int, deviceValue);
    QFETCH(int, position);
    QFETCH(QString, label);
    QFETCH(int, sent);
    SliderScale scale = scaleOf(kind);
    scale.setup(device);
    QCOMPARE(scale.positionOf(deviceValue), position);
    QCOMPARE(scale.labelOf(deviceValue), label);
    QCOMPARE(scale.valueAt(position), sent);
}

void TestSliderScale::valueTables()
{
    using namespace vexa::pc;
    QCOMPARE(kExposureCompensateTable.size(), 19);
    QCOMPARE(kISOTable.size(), 48);
    QCOMPARE(kShutterTable.size(), 34);
    QStringList compensation;
    for (int row = 0; row < kExposureCompensateTable.size(); ++row) {
        QCOMPARE(kExposureCompensateTable.at(row).value, row);
        compensation << kExposureCompensateTable.at(row).label;
    }
    QCOMPARE(compensation,
             (QStringList{"-3", "-2.7", "-2.3", "-2", "-1.7", "-1.3", "-1", "-0.7", "-0.3", "0",
                          "0.3", "0.7", "1", "1.3", "1.7", "2", "2.3", "2.7", "3"}));
    QCOMPARE(kISOTable.first().value, 1);
    QCOMPARE(kISOTable.first().label, QString("100"));
    QCOMPARE(kISOTable.at(23).value, 24);
    QCOMPARE(kISOTable.at(23).label, QString("2400"));
    QCOMPARE(kISOTable.last().label, QString("4800"));

    const QList<int> shutterValues{1,   2,   3,   4,    5,    6,    8,    10,   13,   16,  20,  25,
                                   31,  42,  50,  63,   83,   100,  125,  167,  200,  250, 330, 400,
                                   500, 667, 800, 1000, 1250, 1600, 2000, 2500, 3300, 4000};
    for (int row = 0; row < kShutterTable.size(); ++row)
        QCOMPARE(kShutterTable.at(row).value, shutterValues.at(row));
    QCOMPARE(kShutterTable.at(0).label, QString("1/6400"));
    QCOMPARE(kShutterTable.at(13).label, QString("1/240"));
    QCOMPARE(kShutterTable.at(26).label, QString("1/12.5"));
    QCOMPARE(kShutterTable.at(29).label, QString("1/6.25"));
    QCOMPARE(kShutterTable.at(33).label, QString("1/2.5"));
}

void TestSliderScale::throttle()
{
    qint64 now = 1000;
    MonotonicClock::setForTests([&now] { return now; });
    SendThrottle strict(101);  // "more than 100 ms"
    QVERIFY(strict.admit());
    now += 100;
    QVERIFY(!strict.admit());
    now += 1;
    QVERIFY(strict.admit());
    now += 50;
    QVERIFY(!strict.admit());  // a refused change does not restart the interval
    now += 51;
    QVERIFY(strict.admit());

    SendThrottle atLeast(100);  // "at least 100 ms"
    QVERIFY(atLeast.admit());
    now += 99;
    QVERIFY(!atLeast.admit());
    now += 1;
    QVERIFY(atLeast.admit());
}

QTEST_MAIN(TestSliderScale)
#include "tst_sliderscale.moc"
