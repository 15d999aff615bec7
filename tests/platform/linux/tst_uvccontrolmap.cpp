// The UVC wire bytes of camera-terminal and processing-unit control values and the V4L2 values
// they carry, row by row of the backend's map: the expected bytes are the UVC field layouts
// (little-endian, the field widths, direction-and-speed pairs, the auto-exposure mode bitmap),
// written out by hand. Rows the simulated camera lacks (iris, white-balance component) are
// checked here only.
#include "platform/linux/UvcControlMap.h"

#include <QtTest>

using vexa::pc::platform::UvcControlMap;

namespace {

using Unit = UvcControlMap::Unit;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

const UvcControlMap::Row& rowOf(int unit, int selector)
{
    const UvcControlMap::Row* row = UvcControlMap::find(
        unit == 1 ? Unit::CameraTerminal : Unit::ProcessingUnit, uint8_t(selector));
    if (row == nullptr)
        qFatal("no row for unit %d selector %d", unit, selector);
    return *row;
}

using Values = QList<qint64>;

}  // namespace

class TestUvcControlMap : public QObject
{
    Q_OBJECT

private slots:
    void valuesAndWireBytes_data();
    void valuesAndWireBytes();
    void wireBytesWithoutAValue_data();
    void wireBytesWithoutAValue();
};

void TestUvcControlMap::valuesAndWireBytes_data()
{
    QTest::addColumn<int>("unit");  // 1 camera terminal, 2 processing unit
    QTest::addColumn<int>("selector");
    QTest::addColumn<Values>("values");  // one per V4L2 control of the row
    QTest::addColumn<QByteArray>("wire");

    // bAutoExposureMode: manual 1, auto 2, shutter priority 4, aperture priority 8; the V4L2
    // menu is auto, manual, shutter priority, aperture priority.
    QTest::newRow("AE mode auto") << 1 << 0x02 << Values{0} << hex("02");
    QTest::newRow("AE mode manual") << 1 << 0x02 << Values{1} << hex("01");
    QTest::newRow("AE mode shutter priority") << 1 << 0x02 << Values{2} << hex("04");
    QTest::newRow("AE mode aperture priority") << 1 << 0x02 << Values{3} << hex("08");
    QTest::newRow("exposure 10000 x 100 us") << 1 << 0x04 << Values{10000} << hex("10 27 00 00");
    QTest::newRow("exposure at the top of 32 bits")
        << 1 << 0x04 << Values{0xFFFFFFFFll} << hex("ff ff ff ff");
    QTest::newRow("focus 300") << 1 << 0x06 << Values{300} << hex("2c 01");
    QTest::newRow("iris f/2.8 (280)") << 1 << 0x09 << Values{280} << hex("18 01");
    QTest::newRow("iris one step closed") << 1 << 0x0A << Values{-1} << hex("ff");
    QTest::newRow("iris one step open") << 1 << 0x0A << Values{1} << hex("01");
    QTest::newRow("zoom 200") << 1 << 0x0B << Values{200} << hex("c8 00");
    // bZoom 1 tele, 0xFF wide, 0 stop; bDigitalZoom 0; bSpeed.
    QTest::newRow("zoom wide at speed 3") << 1 << 0x0C << Values{-3} << hex("ff 00 03");
    QTest::newRow("zoom tele at speed 7") << 1 << 0x0C << Values{7} << hex("01 00 07");
    QTest::newRow("zoom stopped") << 1 << 0x0C << Values{0} << hex("00 00 00");
    // dwPanAbsolute then dwTiltAbsolute, signed arc seconds.
    QTest::newRow("pan -170, tilt 90 degrees")
        << 1 << 0x0D << Values{-612000, 324000} << hex("60 a9 f6 ff a0 f1 04 00");
    QTest::newRow("pan 0, tilt -1 arc second")
        << 1 << 0x0D << Values{0, -1} << hex("00 00 00 00 ff ff ff ff");
    // bPanRelative, bPanSpeed, bTiltRelative, bTiltSpeed.
    QTest::newRow("pan left 5, tilt up 20") << 1 << 0x0E << Values{-5, 20} << hex("ff 05 01 14");
    QTest::newRow("pan right 30, tilt stopped") << 1 << 0x0E << Values{30, 0} << hex("01 1e 00 00");
    QTest::newRow("privacy on") << 1 << 0x11 << Values{1} << hex("01");
    QTest::newRow("backlight compensation 2") << 2 << 0x01 << Values{2} << hex("02 00");
    QTest::newRow("brightness -17") << 2 << 0x02 << Values{-17} << hex("ef ff");
    QTest::newRow("brightness 64") << 2 << 0x02 << Values{64} << hex("40 00");
    QTest::newRow("contrast 50000, unsigned") << 2 << 0x03 << Values{50000} << hex("50 c3");
    QTest::newRow("gain 100") << 2 << 0x04 << Values{100} << hex("64 00");
    QTest::newRow("power line 60 Hz") << 2 << 0x05 << Values{2} << hex("02");
    QTest::newRow("hue -180") << 2 << 0x06 << Values{-180} << hex("4c ff");
    QTest::newRow("white balance 6500 K") << 2 << 0x0A << Values{6500} << hex("64 19");
    // wWhiteBalanceBlue then wWhiteBalanceRed.
    QTest::newRow("white-balance component blue 0x1234, red 0x0567")
        << 2 << 0x0C << Values{0x1234, 0x0567} << hex("34 12 67 05");
    QTest::newRow("white-balance component auto") << 2 << 0x0D << Values{1} << hex("01");
}

// Encoded one way, decoded the other.
void TestUvcControlMap::valuesAndWireBytes()
{
    QFETCH(int, unit);
    QFETCH(int, selector);
    QFETCH(Values, values);
    QFETCH(QByteArray, wire);
    const UvcControlMap::Row& row = rowOf(unit, selector);
    QCOMPARE(int(row.length), wire.size());
    QCOMPARE(int(row.fieldCount), values.size());
    QByteArray encoded(row.length, char(0xA5));
    for (int i = 0; i < values.size(); ++i)
        UvcControlMap::encode(row.encoding, row.fields[size_t(i)], values[i],
                              reinterpret_cast<uint8_t*>(encoded.data()));
    QCOMPARE(encoded.toHex(' '), wire.toHex(' '));
    for (int i = 0; i < values.size(); ++i) {
        const std::optional<int64_t> decoded = UvcControlMap::decode(
            row.encoding, row.fields[size_t(i)],
            reinterpret_cast<const uint8_t*>(wire.constData()));
        QVERIFY(decoded.has_value());
        QCOMPARE(qint64(*decoded), values[i]);
    }
}

void TestUvcControlMap::wireBytesWithoutAValue_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("two exposure modes at once") << 1 << 0x02 << hex("03");
    QTest::newRow("no exposure mode") << 1 << 0x02 << hex("00");
    QTest::newRow("exposure mode bit 4") << 1 << 0x02 << hex("10");
    QTest::newRow("pan direction 2") << 1 << 0x0E << hex("02 05 00 00");
    QTest::newRow("zoom direction 0x80") << 1 << 0x0C << hex("80 00 03");
    QTest::newRow("digital zoom asked for") << 1 << 0x0C << hex("01 01 03");
}

// V4L2 has nothing for these bytes: the request is refused, not turned into another value.
void TestUvcControlMap::wireBytesWithoutAValue()
{
    QFETCH(int, unit);
    QFETCH(int, selector);
    QFETCH(QByteArray, wire);
    const UvcControlMap::Row& row = rowOf(unit, selector);
    QVERIFY(!UvcControlMap::decode(row.encoding, row.fields[0],
                                   reinterpret_cast<const uint8_t*>(wire.constData())));
}

QTEST_GUILESS_MAIN(TestUvcControlMap)
#include "tst_uvccontrolmap.moc"
