#include "SimTestSupport.h"

#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::platform::UvcRequest;
using vexa::pc::sim::test::SimFixture;

namespace {

QByteArray answer(SimFixture& sim)
{
    return sim.get(UvcRequest::GetCur, sim.xu(), 7, 60);
}

QByteArray query(uint8_t id)
{
    return QByteArray::fromHex("0201") + QByteArray(1, char(id));
}

QByteArray le16(int value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char((value >> 8) & 0xFF));
}

QByteArray addRecord(int id, int x, int y, int z, int zoom, const QByteArray& name,
                     int nameLength = -1)
{
    return QByteArray(1, '\0') + QByteArray(1, char(id)) + le16(x) + le16(y) + le16(z) + le16(zoom)
           + QByteArray(1, char(nameLength < 0 ? name.size() : nameLength)) + name;
}

QByteArray absent()
{
    return QByteArray::fromHex("aa0101").leftJustified(60, '\0');
}

}  // namespace

// Presets on extension-unit selector 7. Expected bytes come from tests/sim/make_expected.py.
class TestSimPresets : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("add");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("short name")
            << QByteArray::fromHex("0001dc05d4fe20d1fa00044465736b000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("020101000000000000000000000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa010001dc05d4fe20d1fa00044465736b00000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000");
        QTest::newRow("empty name")
            << QByteArray::fromHex("000000000000000064000000000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("020100000000000000000000000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa0100000000000000006400000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000");
        QTest::newRow("utf-8 name")
            << QByteArray::fromHex("0002d8dc2823684290010942c3bc726f20e2989500000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("020102000000000000000000000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa010002d8dc2823684290010942c3bc726f20e298950000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000");
        QTest::newRow("47-byte name fits the answer")
            << QByteArray::fromHex("000301000200030078002f6162636465666768696a6b6c6d6e6f70717273747"
                                   "5767778797a6162636465666768696a6b6c6d6e6f7071727374750000")
            << QByteArray::fromHex("020103000000000000000000000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa01000301000200030078002f6162636465666768696a6b6c6d6e6f7071727"
                                   "37475767778797a6162636465666768696a6b6c6d6e6f707172737475");
        QTest::newRow("49-byte name is cut in the answer")
            << QByteArray::fromHex("000ffffffefffdffffff314142434445464748494a4b4c4d4e4f50515253545"
                                   "5565758595a4142434445464748494a4b4c4d4e4f5051525354555657")
            << QByteArray::fromHex("02010f000000000000000000000000000000000000000000000000000000000"
                                   "000000000000000000000000000000000000000000000000000000000")
            << QByteArray::fromHex("aa01000ffffffefffdffffff314142434445464748494a4b4c4d4e4f5051525"
                                   "35455565758595a4142434445464748494a4b4c4d4e4f505152535455");
    }

    // What is added is answered back byte for byte; a name longer than the 47 bytes the
    // answer holds keeps its length byte and loses its tail.
    void roundTrip()
    {
        QFETCH(QByteArray, add);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, answer);
        SimFixture sim;
        QCOMPARE(sim.set(sim.xu(), 7, add, 60), 60);
        QCOMPARE(sim.set(sim.xu(), 7, query, 60), 60);
        QCOMPARE(::answer(sim).toHex(), answer.toHex());
        QCOMPARE(sim.camera->presets().size(), 1);
        QCOMPARE(int(sim.camera->presets().first().name.size()), int(uint8_t(add.at(10))));
    }

    void absentAndRemoved()
    {
        SimFixture sim;
        QCOMPARE(answer(sim), QByteArray(60, '\0'));  // nothing asked yet
        QCOMPARE(sim.set(sim.xu(), 7, query(2), 60), 60);
        QCOMPARE(answer(sim).toHex(), absent().toHex());
        QCOMPARE(sim.set(sim.xu(), 7, addRecord(2, 1500, -300, -12000, 250, "Desk"), 60), 60);
        QCOMPARE(sim.set(sim.xu(), 7, query(2), 60), 60);
        QCOMPARE(uint8_t(answer(sim).at(2)), uint8_t(0));
        QCOMPARE(sim.set(sim.xu(), 7, QByteArray::fromHex("0102"), 60), 60);
        QCOMPARE(sim.set(sim.xu(), 7, QByteArray::fromHex("0102"), 60), 60);  // already gone
        QCOMPARE(sim.set(sim.xu(), 7, query(2), 60), 60);
        QCOMPARE(answer(sim).toHex(), absent().toHex());
        QVERIFY(sim.camera->presets().isEmpty());
    }

    // Adding to a slot that holds a preset replaces it.
    void addReplaces()
    {
        SimFixture sim;
        QCOMPARE(sim.set(sim.xu(), 7, addRecord(1, 0, 0, 0, 100, "A"), 60), 60);
        QCOMPARE(sim.set(sim.xu(), 7, addRecord(1, 10, 0, 0, 100, "B"), 60), 60);
        QCOMPARE(sim.camera->presets().size(), 1);
        QCOMPARE(sim.camera->presets().first().x, int16_t(10));
        QCOMPARE(sim.camera->presets().first().name, QByteArray("B"));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("50-byte name") << addRecord(1, 0, 0, 0, 100, QByteArray(49, 'n'), 50);
        QTest::newRow("slot 16") << addRecord(16, 0, 0, 0, 100, "");
        QTest::newRow("query of several") << QByteArray::fromHex("020001");
        QTest::newRow("unknown operation") << QByteArray::fromHex("0401");
    }

    void refused()
    {
        QFETCH(QByteArray, record);
        SimFixture sim;
        QCOMPARE(sim.set(sim.xu(), 7, record.left(60), 60), -1);
        QVERIFY(sim.camera->presets().isEmpty());
    }

    // Going to a preset moves the gimbal there over time and sets the zoom from the stored
    // factor; an empty slot leaves the camera where it is.
    void goToPreset()
    {
        SimCameraConfig config;
        config.model = QStringLiteral("vuro4k");
        SimFixture sim(config);
        sim.camera->setTimeScale(100);
        // slot 1: (0, 3, -120) degrees, zoom factor 2.50 (ratio 1.5 in landscape)
        QCOMPARE(sim.set(sim.xu(), 7, addRecord(1, 0, 300, -12000, 250, ""), 60), 60);
        QCOMPARE(sim.set(sim.xu(), 7, QByteArray::fromHex("0302"), 60), 60);
        QCOMPARE(sim.camera->gimbalMoving(), false);
        QCOMPARE(sim.set(sim.xu(), 7, QByteArray::fromHex("0301"), 60), 60);
        QTRY_VERIFY(!sim.camera->gimbalMoving());
        const SimAttitude at = sim.camera->gimbalAttitude();
        QCOMPARE(QVector<int>({at.x, at.y, at.z}), QVector<int>({0, 300, -12000}));
        QCOMPARE(sim.camera->field(SimField::Zoom), 250);
    }

    void factoryResetClearsThePresets()
    {
        SimFixture sim;
        QCOMPARE(sim.set(sim.xu(), 7, addRecord(1, 0, 0, 0, 100, "A"), 60), 60);
        QCOMPARE(sim.command(1, 0x13C4, QByteArray::fromHex("01")), QByteArray::fromHex("00"));
        QVERIFY(sim.camera->presets().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSimPresets)
#include "tst_simpresets.moc"
