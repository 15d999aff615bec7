#include "SimTestSupport.h"

#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::platform::UvcRequest;
using vexa::pc::sim::test::SimFixture;

namespace {

// Offsets of the bmControls bitmaps in the Standard descriptors: header 13 bytes, camera
// terminal 18 (bitmap from its byte 15), processing unit (bitmap from its byte 8).
constexpr int kCtBitmap = 13 + 15;
constexpr int kPuBitmap = 13 + 18 + 8;

bool bitSet(const QByteArray& descriptors, int offset, int bit)
{
    return (uint8_t(descriptors.at(offset + bit / 8)) >> (bit % 8)) & 1;
}

int64_t valueOf(const QByteArray& bytes, bool isSigned)
{
    uint64_t raw = 0;
    for (int i = 0; i < bytes.size(); ++i)
        raw |= uint64_t(uint8_t(bytes.at(i))) << (8 * i);
    const int bits = 8 * bytes.size();
    if (isSigned && (raw >> (bits - 1)) != 0)
        return int64_t(raw) - (int64_t(1) << bits);
    return int64_t(raw);
}

}  // namespace

class TestSimStandardControls : public QObject
{
    Q_OBJECT

private slots:
    // The standard-control table of the host: index, unit kind, selector, length, bmControls bit.
    void everyTableRow_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bit");
        const int rows[][4] = {
            {1, 0x01, 1, 0},  {1, 0x02, 1, 1},  {1, 0x03, 1, 2},   {1, 0x04, 4, 3},
            {1, 0x05, 1, 4},  {1, 0x06, 2, 5},  {1, 0x07, 2, 6},   {1, 0x12, 1, 19},
            {1, 0x08, 1, 17}, {1, 0x09, 2, 7},  {1, 0x0A, 1, 8},   {1, 0x0B, 2, 9},
            {1, 0x0C, 3, 10}, {1, 0x0D, 8, 11}, {1, 0x0E, 4, 12},  {1, 0x0F, 2, 13},
            {1, 0x10, 2, 14}, {1, 0x11, 1, 18}, {1, 0x13, 12, 20}, {1, 0x14, 10, 21},
            {2, 0x01, 2, 8},  {2, 0x02, 2, 0},  {2, 0x03, 2, 1},   {2, 0x13, 1, 18},
            {2, 0x04, 2, 9},  {2, 0x05, 1, 10}, {2, 0x06, 2, 2},   {2, 0x10, 1, 11},
            {2, 0x07, 2, 3},  {2, 0x08, 2, 4},  {2, 0x09, 2, 5},   {2, 0x0A, 2, 6},
            {2, 0x0B, 1, 12}, {2, 0x0C, 4, 7},  {2, 0x0D, 1, 13},  {2, 0x0E, 2, 14},
            {2, 0x0F, 2, 15}, {2, 0x11, 1, 16}, {2, 0x12, 1, 17},
        };
        int index = 0;
        for (const auto& r : rows)
            QTest::addRow("index %d", index++) << r[0] << r[1] << r[2] << r[3];
    }

    // A control the camera announces answers every request with exactly its length and stalls
    // on any other length; a control it does not announce stalls.
    void everyTableRow()
    {
        QFETCH(int, unit);
        QFETCH(int, selector);
        QFETCH(int, length);
        QFETCH(int, bit);
        SimFixture sim;
        const uint8_t unitId = unit == 1 ? 1 : 2;
        const bool announced = bitSet(sim.control->classDescriptors(),
                                      unit == 1 ? kCtBitmap : kPuBitmap, bit);
        const auto sel = uint8_t(selector);
        int result = 0;
        const QByteArray info = sim.get(UvcRequest::GetInfo, unitId, sel, 1, &result);
        if (!announced) {
            QCOMPARE(result, -1);
            sim.get(UvcRequest::GetCur, unitId, sel, length, &result);
            QCOMPARE(result, -1);
            return;
        }
        QCOMPARE(result, 1);
        QCOMPARE(uint8_t(info.at(0)) & 0x03, 0x03);
        QCOMPARE(sim.get(UvcRequest::GetLen, unitId, sel, 2),
                 QByteArray(1, char(length)) + QByteArray(1, '\0'));
        for (UvcRequest req : {UvcRequest::GetCur, UvcRequest::GetRes, UvcRequest::GetDef}) {
            QCOMPARE(sim.get(req, unitId, sel, length).size(), length);
            sim.get(req, unitId, sel, length + 1, &result);
            QCOMPARE(result, -1);
        }
        const QByteArray def = sim.get(UvcRequest::GetDef, unitId, sel, length);
        QCOMPARE(sim.set(unitId, sel, def + QByteArray(1, '\0'), length + 1), -1);
        QCOMPARE(sim.set(unitId, sel, def, length), length);
        QCOMPARE(sim.get(UvcRequest::GetCur, unitId, sel, length), def);
    }

    void rangesAreConsistent_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("isSigned");
        QTest::newRow("exposure") << 1 << 0x04 << 4 << false;
        QTest::newRow("focus") << 1 << 0x06 << 2 << false;
        QTest::newRow("zoom") << 1 << 0x0B << 2 << false;
        QTest::newRow("backlight") << 2 << 0x01 << 2 << false;
        QTest::newRow("brightness") << 2 << 0x02 << 2 << true;
        QTest::newRow("contrast") << 2 << 0x03 << 2 << false;
        QTest::newRow("gain") << 2 << 0x04 << 2 << false;
        QTest::newRow("anti-flicker") << 2 << 0x05 << 1 << false;
        QTest::newRow("hue") << 2 << 0x06 << 2 << true;
        QTest::newRow("saturation") << 2 << 0x07 << 2 << false;
        QTest::newRow("sharpness") << 2 << 0x08 << 2 << false;
        QTest::newRow("gamma") << 2 << 0x09 << 2 << false;
        QTest::newRow("white balance") << 2 << 0x0A << 2 << false;
    }

    // min <= default <= max, the step divides the range and the default lies on a step; the
    // values just outside the range are refused and leave the current value alone.
    void rangesAreConsistent()
    {
        QFETCH(int, unit);
        QFETCH(int, selector);
        QFETCH(int, length);
        QFETCH(bool, isSigned);
        SimFixture sim;
        const auto sel = uint8_t(selector);
        const auto unitId = uint8_t(unit);
        const int64_t min = valueOf(sim.get(UvcRequest::GetMin, unitId, sel, length), isSigned);
        const int64_t max = valueOf(sim.get(UvcRequest::GetMax, unitId, sel, length), isSigned);
        const int64_t res = valueOf(sim.get(UvcRequest::GetRes, unitId, sel, length), isSigned);
        const int64_t def = valueOf(sim.get(UvcRequest::GetDef, unitId, sel, length), isSigned);
        QVERIFY(min < max);
        QVERIFY(min <= def && def <= max);
        QVERIFY(res > 0);
        QCOMPARE((max - min) % res, int64_t(0));
        QCOMPARE((def - min) % res, int64_t(0));
        const QByteArray before = sim.get(UvcRequest::GetCur, unitId, sel, length);
        auto encode = [length](int64_t v) {
            QByteArray b(length, '\0');
            for (int i = 0; i < length; ++i)
                b[i] = char(uint64_t(v) >> (8 * i));
            return b;
        };
        if (max + 1 < (int64_t(1) << (8 * length - (isSigned ? 1 : 0))))
            QCOMPARE(sim.set(unitId, sel, encode(max + 1), length), -1);
        if (min > 0 || isSigned)
            QCOMPARE(sim.set(unitId, sel, encode(min - 1), length), -1);
        QCOMPARE(sim.get(UvcRequest::GetCur, unitId, sel, length), before);
        QCOMPARE(sim.set(unitId, sel, encode(max), length), length);
        QCOMPARE(valueOf(sim.get(UvcRequest::GetCur, unitId, sel, length), isSigned), max);
    }

    void hueIsSigned()
    {
        SimFixture sim;
        QCOMPARE(sim.get(UvcRequest::GetMin, 2, 0x06, 2).toHex(), QByteArray("4cff"));  // -180
        QCOMPARE(sim.get(UvcRequest::GetMax, 2, 0x06, 2).toHex(), QByteArray("b400"));  // 180
    }

    void aeModeIsABitmap()
    {
        SimFixture sim;
        int result = 0;
        sim.get(UvcRequest::GetMin, 1, 0x02, 1, &result);
        QCOMPARE(result, -1);
        sim.get(UvcRequest::GetMax, 1, 0x02, 1, &result);
        QCOMPARE(result, -1);
        QCOMPARE(sim.get(UvcRequest::GetRes, 1, 0x02, 1).toHex(), QByteArray("0f"));
        QCOMPARE(sim.set(1, 0x02, QByteArray::fromHex("04"), 1), 1);
        QCOMPARE(sim.set(1, 0x02, QByteArray::fromHex("03"), 1), -1);
        QCOMPARE(sim.set(1, 0x02, QByteArray::fromHex("10"), 1), -1);
        QCOMPARE(sim.get(UvcRequest::GetCur, 1, 0x02, 1).toHex(), QByteArray("04"));
    }

    // The current value is where the gimbal is: it reaches a new value over time.
    void panTiltAbsoluteHoldsTwoSignedHalves()
    {
        SimFixture sim;
        sim.camera->setTimeScale(50);
        // pan 108000, tilt -36000 arc seconds
        QCOMPARE(sim.set(1, 0x0D, QByteArray::fromHex("e0a501006073ffff"), 8), 8);
        QCOMPARE(sim.camera->controlValue(SimUnitKind::CameraTerminal, 0x0D, 0), int64_t(108000));
        QCOMPARE(sim.camera->controlValue(SimUnitKind::CameraTerminal, 0x0D, 1), int64_t(-36000));
        QTRY_COMPARE(sim.get(UvcRequest::GetCur, 1, 0x0D, 8).toHex(),
                     QByteArray("e0a501006073ffff"));
        // tilt beyond 90 degrees
        QCOMPARE(sim.set(1, 0x0D, QByteArray::fromHex("00000000a0f0ffff"), 8), 8);
        QCOMPARE(sim.set(1, 0x0D, QByteArray::fromHex("000000009ff0faff"), 8), -1);
    }

    void zoomRangeFollowsTheModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("max");
        QTest::newRow("vuro") << "vuro" << QByteArray("c800");
        QTest::newRow("vuro4k") << "vuro4k" << QByteArray("9001");
    }

    void zoomRangeFollowsTheModel()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, max);
        SimCameraConfig config;
        config.model = model;
        SimFixture sim(config);
        QCOMPARE(sim.get(UvcRequest::GetMax, 1, 0x0B, 2).toHex(), max);
    }

    // Real cameras answer the range of their relative controls in different ways; every form
    // takes the same moves. Pan/tilt: bPanRelative, bPanSpeed, bTiltRelative, bTiltSpeed (top
    // speeds 30 and 20); zoom: bZoom, bDigitalZoom, bSpeed (top speed 7).
    void relativeRangeForms_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("selector");
        QTest::addColumn<QByteArray>("min");
        QTest::addColumn<QByteArray>("max");
        QTest::addColumn<QByteArray>("res");
        using Range = SimControlOptions::RelativeRange;
        QTest::newRow("pan/tilt, field limits")
            << int(Range::FieldLimits) << 0x0E << QByteArray("ff00ff00") << QByteArray("011e0114")
            << QByteArray("01010101");
        QTest::newRow("pan/tilt, fastest reverse")
            << int(Range::FastestReverse) << 0x0E << QByteArray("ff1eff14")
            << QByteArray("011e0114") << QByteArray("01010101");
        QTest::newRow("pan/tilt, speeds only")
            << int(Range::SpeedOnly) << 0x0E << QByteArray("00010001") << QByteArray("001e0014")
            << QByteArray("00010001");
        QTest::newRow("zoom, field limits")
            << int(Range::FieldLimits) << 0x0C << QByteArray("ff0000") << QByteArray("010107")
            << QByteArray("010101");
        QTest::newRow("zoom, fastest reverse")
            << int(Range::FastestReverse) << 0x0C << QByteArray("ff0007") << QByteArray("010107")
            << QByteArray("010101");
        QTest::newRow("zoom, speeds only") << int(Range::SpeedOnly) << 0x0C << QByteArray("000001")
                                           << QByteArray("000107") << QByteArray("000101");
    }

    void relativeRangeForms()
    {
        QFETCH(int, form);
        QFETCH(int, selector);
        QFETCH(QByteArray, min);
        QFETCH(QByteArray, max);
        QFETCH(QByteArray, res);
        SimCameraConfig config;
        config.controls.relativeRange = SimControlOptions::RelativeRange(form);
        SimFixture sim(config);
        const auto sel = uint8_t(selector);
        const int length = min.size() / 2;
        QCOMPARE(sim.get(UvcRequest::GetMin, 1, sel, length).toHex(), min);
        QCOMPARE(sim.get(UvcRequest::GetMax, 1, sel, length).toHex(), max);
        QCOMPARE(sim.get(UvcRequest::GetRes, 1, sel, length).toHex(), res);
        const QByteArray back = selector == 0x0E ? QByteArray::fromHex("ff1eff14")
                                                 : QByteArray::fromHex("ff0007");
        QCOMPARE(sim.set(1, sel, back, length), length);
        QCOMPARE(sim.get(UvcRequest::GetCur, 1, sel, length), back);
    }

    // GET_INFO as configured: the auto-update bit from the start on the controls the camera
    // changes by itself, or a control that cannot be read or written, which then stalls that
    // request.
    void infoAnswers()
    {
        SimCameraConfig config;
        config.controls.autoUpdate = SimControlOptions::selfChangingControls();
        config.controls.info.append(
            {SimUnitKind::ProcessingUnit, 0x02, 0x01});  // brightness read-only
        config.controls.info.append(
            {SimUnitKind::ProcessingUnit, 0x03, 0x02});  // contrast write-only
        SimFixture sim(config);
        for (const int selector : {0x04, 0x06, 0x0B, 0x0D})
            QCOMPARE(sim.get(UvcRequest::GetInfo, 1, uint8_t(selector), 1).toHex(),
                     QByteArray("0b"));
        QCOMPARE(sim.get(UvcRequest::GetInfo, 2, 0x0A, 1).toHex(), QByteArray("0b"));
        QCOMPARE(sim.get(UvcRequest::GetInfo, 1, 0x08, 1).toHex(), QByteArray("03"));
        QCOMPARE(sim.set(2, 0x02, QByteArray::fromHex("0100"), 2), -1);
        QCOMPARE(sim.get(UvcRequest::GetCur, 2, 0x02, 2).toHex(), QByteArray("0000"));
        QCOMPARE(sim.set(2, 0x03, QByteArray::fromHex("0100"), 2), 2);
        int result = 0;
        sim.get(UvcRequest::GetCur, 2, 0x03, 2, &result);
        QCOMPARE(result, -1);
    }

    void unknownUnitAndBadBuffersStall()
    {
        SimFixture sim;
        int result = 0;
        sim.get(UvcRequest::GetCur, 9, 0x0B, 2, &result);
        QCOMPARE(result, -1);
        QCOMPARE(sim.control->request(UvcRequest::GetCur, 1, 0x0B, nullptr, 2), -1);
        uint8_t byte = 0;
        QCOMPARE(sim.control->request(UvcRequest::GetCur, 1, 0x0B, &byte, 0), -1);
    }

    // Why a request stalled, as the video-control interface's request-error-code control
    // (unit 0, selector 2) reads after it (UVC 1.5, 4.2.1.2, table 4-7).
    void stallReasonIsReadable_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("selector");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("code");
        const int set = int(UvcRequest::SetCur);
        const int get = int(UvcRequest::GetCur);
        QTest::newRow("answered") << get << 2 << 0x02 << QByteArray(2, '\0') << 0;
        QTest::newRow("brightness 65 is out of range")
            << set << 2 << 0x02 << QByteArray::fromHex("4100") << 4;
        QTest::newRow("no unit 9") << get << 9 << 0x02 << QByteArray(2, '\0') << 5;
        QTest::newRow("no camera-terminal selector 0x1f")
            << get << 1 << 0x1F << QByteArray(2, '\0') << 6;
        QTest::newRow("GET_MIN of a mode bitmap")
            << int(UvcRequest::GetMin) << 1 << 0x02 << QByteArray(1, '\0') << 7;
        QTest::newRow("zoom with a wrong length") << get << 1 << 0x0B << QByteArray(3, '\0') << 7;
        QTest::newRow("exposure mode 3 is no single mode")
            << set << 1 << 0x02 << QByteArray::fromHex("03") << 8;
        QTest::newRow("no extension-unit selector 8") << get << 6 << 8 << QByteArray(60, '\0') << 6;
    }

    void stallReasonIsReadable()
    {
        QFETCH(int, request);
        QFETCH(int, unit);
        QFETCH(int, selector);
        QFETCH(QByteArray, data);
        QFETCH(int, code);
        SimFixture sim;
        const int result = sim.request(UvcRequest(request), uint8_t(unit), uint8_t(selector), data,
                                       data.size());
        QCOMPARE(result < 0, code != 0);
        // Reading the code twice gives the same answer: the read is no request of its own.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(sim.get(UvcRequest::GetCur, 0, 0x02, 1), QByteArray(1, char(code)));
        QCOMPARE(sim.get(UvcRequest::GetInfo, 0, 0x02, 1), QByteArray(1, '\x01'));
    }

    void stallFaultSetsItsCode()
    {
        SimFixture sim;
        sim.camera->updateFaults([](SimFaults& faults) {
            SimTransferFault fault;
            fault.target.unit = SimTransferTarget::ProcessingUnit;
            fault.errorCode = 3;
            fault.count = SimCountedFault::times(1);
            faults.transferFaults.append(fault);
        });
        int result = 0;
        sim.get(UvcRequest::GetCur, 2, 0x02, 2, &result);
        QCOMPARE(result, -1);
        QCOMPARE(sim.get(UvcRequest::GetCur, 0, 0x02, 1), QByteArray(1, '\x03'));
    }

    // The auto-update bit is the camera's to announce, per control; GET_INFO carries it.
    void autoUpdateBitPerControl()
    {
        SimFixture sim;
        QCOMPARE(sim.get(UvcRequest::GetInfo, 1, 0x0B, 1), QByteArray(1, '\x03'));
        QVERIFY(sim.camera->setAutoUpdateControls(
            {QStringLiteral("zoom_absolute"), QStringLiteral("FOCUS_ABSOLUTE")}));
        QCOMPARE(sim.get(UvcRequest::GetInfo, 1, 0x0B, 1), QByteArray(1, '\x0b'));
        QCOMPARE(sim.get(UvcRequest::GetInfo, 1, 0x06, 1), QByteArray(1, '\x0b'));
        QCOMPARE(sim.get(UvcRequest::GetInfo, 2, 0x02, 1), QByteArray(1, '\x03'));
        QVERIFY(!sim.camera->setAutoUpdateControls(
            {QStringLiteral("zoom_absolute"), QStringLiteral("no_such_control")}));
        QCOMPARE(sim.get(UvcRequest::GetInfo, 1, 0x06, 1), QByteArray(1, '\x0b'));
    }
};

QTEST_GUILESS_MAIN(TestSimStandardControls)
#include "tst_simstandardcontrols.moc"
