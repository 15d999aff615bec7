#include "SimTestSupport.h"

#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::platform::UvcRequest;
using vexa::pc::sim::test::SimFixture;

Q_DECLARE_METATYPE(vexa::pc::sim::SimField)

namespace {

SimFixture cameraOf(const QString& model)
{
    SimCameraConfig config;
    config.model = model;
    return SimFixture(config);
}

QByteArray status(SimFixture& sim)
{
    return sim.get(UvcRequest::GetCur, sim.xu(), 6, 60);
}

// 60 zero bytes with `bytes` (hex) written at `offset`.
QByteArray recordWith(std::initializer_list<QPair<int, const char*>> parts)
{
    QByteArray record(60, '\0');
    for (const auto& part : parts) {
        const QByteArray bytes = QByteArray::fromHex(part.second);
        record.replace(part.first, bytes.size(), bytes);
    }
    return record;
}

}  // namespace

// Byte offsets are those of the two status-record layouts the host reads (Vuro and Sela).
class TestSimStatusRecord : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("record");
        // anti-flicker 50 Hz, zoom 100, awake, focus 128 / auto focus on
        const QByteArray vuro = recordWith({{3, "01"}, {4, "6400"}, {9, "01"}, {15, "80"}});
        QTest::newRow("vuro") << "vuro" << vuro;
        QTest::newRow("vuro4k") << "vuro4k" << vuro;
        QTest::newRow("unknown") << "unknown"
                                 << recordWith({{3, "01"}, {9, "01"}, {15, "80"}});  // zoom from 0
        const QByteArray sela = recordWith({{2, "01"}, {7, "01"}, {8, "6400"}, {24, "01"}});
        QTest::newRow("sela") << "sela" << sela;
        QTest::newRow("sela4k") << "sela4k" << sela;
    }

    void defaults()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, record);
        SimFixture sim = cameraOf(model);
        QCOMPARE(status(sim).toHex(), record.toHex());
        QCOMPARE(sim.camera->statusRecord(), record);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimField>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        const struct
        {
            SimField field;
            int value;
            int vuro;  // offset in the Vuro layout, -1: not reported
            int sela;
            const char* bytes;
        } rows[] = {
            {SimField::AiTargetLock, 1, 0, -1, "01"},
            {SimField::GestureControl, 1, 1, -1, "01"},
            {SimField::AntiFlicker, 2, 3, 7, "02"},
            {SimField::Zoom, 150, 4, 8, "9600"},
            {SimField::Hdr, 1, 6, 1, "01"},
            {SimField::FaceExposure, 1, 7, 3, "01"},
            {SimField::NoiseCancellation, 1, 8, 14, "01"},
            {SimField::RunState, 3, 9, 2, "03"},
            {SimField::Privacy, 1, 9, 2, "04"},
            {SimField::SleepTime, -120, 10, 18, "88ff"},
            {SimField::SleepTime, 600, 10, 18, "5802"},
            {SimField::ScreenMode, 1, 12, 15, "01"},
            {SimField::FaceFocus, 1, 13, 23, "01"},
            {SimField::ManualFocus, 200, 15, -1, "c8"},
            {SimField::PortraitMode, 1, 16, -1, "01"},
            {SimField::MediaMode, 2, -1, 0, "02"},
            {SimField::BackgroundMode, 18, -1, 5, "12"},
            {SimField::MaskLevel, 40, -1, 6, "28"},
            {SimField::AutoFramingSize, 1, -1, 17, "01"},
            {SimField::AutoFocus, 0, -1, 24, "00"},
        };
        for (const auto& r : rows) {
            const QString name = simFieldName(r.field);
            if (r.vuro >= 0)
                QTest::addRow("vuro %s %d", qPrintable(name), r.value)
                    << "vuro" << r.field << r.value << r.vuro << QByteArray::fromHex(r.bytes);
            if (r.sela >= 0)
                QTest::addRow("sela4k %s %d", qPrintable(name), r.value)
                    << "sela4k" << r.field << r.value << r.sela << QByteArray::fromHex(r.bytes);
        }
    }

    void fields()
    {
        QFETCH(QString, model);
        QFETCH(SimField, field);
        QFETCH(int, value);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        SimFixture sim = cameraOf(model);
        const QByteArray before = status(sim);
        QVERIFY(sim.camera->setField(field, value));
        QByteArray expected = before;
        expected.replace(offset, bytes.size(), bytes);
        QCOMPARE(status(sim).toHex(), expected.toHex());
    }

    // Changes made over USB show in the next status read.
    void keptInStepWithTheCamera()
    {
        SimFixture sim = cameraOf(QStringLiteral("vuro"));
        QCOMPARE(sim.set(1, 0x0B, QByteArray::fromHex("b400"), 2), 2);  // zoom 180
        QCOMPARE(sim.set(2, 0x05, QByteArray::fromHex("02"), 1), 1);    // 60 Hz
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray::fromHex("0b0288ff"), 60),
                 60);  // auto sleep off, 120 s
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray::fromHex("120101"), 60), 60);  // portrait mode
        QCOMPARE(sim.set(sim.xu(), 3, QByteArray::fromHex("01"), 60), 60);      // AI target lock
        QCOMPARE(sim.set(sim.xu(), 4, QByteArray::fromHex("01"), 60), 60);      // gesture control
        QCOMPARE(sim.set(1, 0x11, QByteArray::fromHex("01"), 1), 1);            // privacy
        QCOMPARE(status(sim).toHex(), recordWith({{0, "01"},
                                                  {1, "01"},
                                                  {3, "02"},
                                                  {4, "b400"},
                                                  {9, "04"},
                                                  {10, "88ff"},
                                                  {15, "80"},
                                                  {16, "01"}})
                                          .toHex());
        QCOMPARE(sim.get(UvcRequest::GetCur, sim.xu(), 3, 60),
                 QByteArray::fromHex("01").leftJustified(60, '\0'));
        QCOMPARE(sim.set(1, 0x11, QByteArray::fromHex("00"), 1), 1);
        QCOMPARE(uint8_t(status(sim).at(9)), uint8_t(1));
    }

    void settingItems()
    {
        SimFixture sim = cameraOf(QStringLiteral("sela"));
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray::fromHex("0d020001"), 60),
                 60);  // auto framing, upper body
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray::fromHex("110100"), 60),
                 60);  // background enabled
        QCOMPARE(sim.camera->field(SimField::BackgroundEnabled), 1);
        QCOMPARE(sim.camera->field(SimField::AutoFramingSize), 1);
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray::fromHex("080301020a"), 60), 60);
        QCOMPARE(sim.camera->field(SimField::ButtonAction), 0x0a0201);
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray::fromHex("0b0158"), 60), -1);  // wrong length
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray::fromHex("090101"), 60), -1);  // no such item
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray::fromHex("0101"), 59), -1);    // not 60 bytes
        int moved = 0;
        sim.get(UvcRequest::GetCur, sim.xu(), 6, 61, &moved);
        QCOMPARE(moved, -1);
    }

    void sixtyZeroBytesCentreTheGimbal()
    {
        SimFixture sim = cameraOf(QStringLiteral("vuro"));
        sim.camera->setTimeScale(50);
        QCOMPARE(sim.set(1, 0x0D, QByteArray::fromHex("e0a501006073ffff"), 8), 8);
        QTRY_COMPARE(sim.get(UvcRequest::GetCur, 1, 0x0D, 8).toHex(),
                     QByteArray("e0a501006073ffff"));
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray(), 60), 60);
        QTRY_COMPARE(sim.get(UvcRequest::GetCur, 1, 0x0D, 8), QByteArray(8, '\0'));
    }
};

QTEST_GUILESS_MAIN(TestSimStatusRecord)
#include "tst_simstatusrecord.moc"
