#include "SimTestSupport.h"

#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::sim::test::SimFixture;

Q_DECLARE_METATYPE(vexa::pc::sim::DescriptorVariant)

// Expected bytes come from tests/sim/make_expected.py, which lays the descriptors out from the
// UVC 1.5 formats.
class TestSimDescriptors : public QObject
{
    Q_OBJECT

private slots:
    void variants_data()
    {
        QTest::addColumn<DescriptorVariant>("variant");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ct");
        QTest::addColumn<int>("pu");
        QTest::addColumn<int>("xu");
        QTest::newRow("Standard") << DescriptorVariant::Standard
                                  << QByteArray::fromHex(
                                         "0d240150014f00006cdc0201011224020101020000000000000000032"
                                         "e1e060d240502010000037f1f0400001a2406064b414c56454e11e99a"
                                         "5c2c1e3d70a106070102017f00092403070101000600")
                                  << 1 << 2 << 6;
        QTest::newRow("NoHeader")
            << DescriptorVariant::NoHeader
            << QByteArray::fromHex(
                   "1224020101020000000000000000032e1e060d240502010000037f1f0400001a2406034b414c564"
                   "54e11e99a5c2c1e3d70a106070102017f00092403070101000300")
            << 1 << 2 << 3;
        QTest::newRow("TwoExtensionUnits")
            << DescriptorVariant::TwoExtensionUnits
            << QByteArray::fromHex(
                   "0d240150016900006cdc0201011224020101020000000000000000032e1e060d240502010000037"
                   "f1f0400001a24060423e49ed019784f15b22b647701a61e9c0201020103001a2406064b414c5645"
                   "4e11e99a5c2c1e3d70a106070102017f00092403070101000600")
            << 1 << 2 << 6;
        QTest::newRow("OtherProcessingUnitId")
            << DescriptorVariant::OtherProcessingUnitId
            << QByteArray::fromHex("0d240150014f00006cdc0201011224020101020000000000000000032e1e060"
                                   "d240505010000037f1f0400001a2406064b414c56454e11e99a5c2c1e3d70a1"
                                   "06070105017f00092403070101000600")
            << 1 << 5 << 6;
        QTest::newRow("NonCameraInputTerminal")
            << DescriptorVariant::NonCameraInputTerminal
            << QByteArray::fromHex(
                   "0d240150016100006cdc0201011224020101020000000000000000032e1e0612240208020200000"
                   "23f0006000003ffffff0d240502010000037f1f0400001a2406064b414c56454e11e99a5c2c1e3d"
                   "70a106070102017f00092403070101000600")
            << 1 << 2 << 6;
        QTest::newRow("ZeroLengthDescriptor")
            << DescriptorVariant::ZeroLengthDescriptor
            << QByteArray::fromHex("0d240150015400006cdc0201011224020101020000000000000000032e1e060"
                                   "d240502010000037f1f0400001a2406064b414c56454e11e99a5c2c1e3d70a1"
                                   "06070102017f000024060906092403070101000600")
            << 1 << 2 << 6;
    }

    void variants()
    {
        QFETCH(DescriptorVariant, variant);
        QFETCH(QByteArray, bytes);
        QFETCH(int, ct);
        QFETCH(int, pu);
        QFETCH(int, xu);
        SimCameraConfig config;
        config.descriptorVariant = variant;
        SimFixture sim(config);
        QVERIFY(sim.control);
        QCOMPARE(sim.control->classDescriptors().toHex(), bytes.toHex());
        QCOMPARE(sim.control->interfaceNumber(), uint8_t(0));
        const SimUnitIds units = sim.camera->unitIds();
        QCOMPARE(int(units.cameraTerminal), ct);
        QCOMPARE(int(units.processingUnit), pu);
        QCOMPARE(int(units.extensionUnit), xu);

        // The units answer on exactly the ids the descriptors give them.
        QVERIFY(sim.get(vexa::pc::platform::UvcRequest::GetInfo, uint8_t(ct), 0x0B, 1).size() == 1);
        QVERIFY(sim.get(vexa::pc::platform::UvcRequest::GetInfo, uint8_t(pu), 0x02, 1).size() == 1);
        QVERIFY(sim.get(vexa::pc::platform::UvcRequest::GetInfo, uint8_t(xu), 2, 1).size() == 1);
    }

    void foreignExtensionUnitAnswersNothing()
    {
        SimCameraConfig config;
        config.descriptorVariant = DescriptorVariant::TwoExtensionUnits;
        SimFixture sim(config);
        int result = 0;
        sim.get(vexa::pc::platform::UvcRequest::GetCur, 4, 6, 60, &result);
        QCOMPARE(result, -1);
        sim.get(vexa::pc::platform::UvcRequest::GetCur, 6, 6, 60, &result);
        QCOMPARE(result, 60);
    }
};

QTEST_GUILESS_MAIN(TestSimDescriptors)
#include "tst_simdescriptors.moc"
