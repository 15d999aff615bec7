// Location ids from the bus number and port path of USB devices.
#include "platform/UsbDeviceRef.h"
#include "platform/linux/UsbLocationId.h"

#include <QtTest>

using vexa::pc::platform::UsbDeviceRef;
using vexa::pc::platform::UsbLocationId;

class TestUsbLocationId : public QObject
{
    Q_OBJECT

private slots:
    void regularLayout_data()
    {
        QTest::addColumn<int>("bus");
        QTest::addColumn<QString>("path");
        QTest::addColumn<uint>("id");
        // Bus number in the top byte, each port a 4-bit field from the top.
        QTest::newRow("root port") << 1 << "1" << 0x01100000u;
        QTest::newRow("behind a hub") << 2 << "1.4" << 0x02140000u;
        QTest::newRow("bus 20 port 2, as the simulated bus numbers it") << 20 << "2" << 0x14200000u;
        QTest::newRow("six tiers") << 3 << "1.2.3.4.5.6" << 0x03123456u;
        QTest::newRow("port 15") << 3 << "15.15" << 0x03FF0000u;
        QTest::newRow("surrounding blanks") << 4 << " 3.1\n" << 0x04310000u;
    }
    void regularLayout()
    {
        QFETCH(int, bus);
        QFETCH(QString, path);
        QFETCH(uint, id);
        QCOMPARE(UsbLocationId::fromTopology(bus, path), id);
    }

    void unusableTopologyIsUnknown_data()
    {
        QTest::addColumn<int>("bus");
        QTest::addColumn<QString>("path");
        QTest::newRow("no path") << 1 << "";
        QTest::newRow("port 0") << 1 << "0";
        QTest::newRow("not a number") << 1 << "1.x";
        QTest::newRow("empty tier") << 1 << "1..2";
        QTest::newRow("bus 0") << 0 << "1";
        QTest::newRow("bus above 255") << 256 << "1";
        QTest::newRow("port above 255") << 1 << "256";
    }
    void unusableTopologyIsUnknown()
    {
        QFETCH(int, bus);
        QFETCH(QString, path);
        QCOMPARE(UsbLocationId::fromTopology(bus, path), UsbDeviceRef::kUnknownLocation);
    }

    // Deeper paths, ports above 15 and bus 255: the bus stays in the top byte, the first port
    // field is 0, which no regular id has, and the id stays the same for the same port.
    void fallbackLayout_data()
    {
        QTest::addColumn<int>("bus");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("otherPath");
        QTest::newRow("port 16") << 3 << "16"
                                 << "17";
        QTest::newRow("seven tiers") << 3 << "1.2.3.4.5.6.7"
                                     << "1.2.3.4.5.6.8";
        QTest::newRow("deep port above 15") << 3 << "2.20"
                                            << "2.21";
        QTest::newRow("bus 255") << 255 << "1"
                                 << "2";
    }
    void fallbackLayout()
    {
        QFETCH(int, bus);
        QFETCH(QString, path);
        QFETCH(QString, otherPath);
        const uint32_t id = UsbLocationId::fromTopology(bus, path);
        QCOMPARE(id >> 24, uint32_t(bus));
        QCOMPARE(id & 0x00F00000u, 0u);
        QVERIFY(id != UsbDeviceRef::kUnknownLocation);
        QCOMPARE(UsbLocationId::fromTopology(bus, path), id);
        QVERIFY(UsbLocationId::fromTopology(bus, otherPath) != id);
        QVERIFY(UsbLocationId::fromTopology(bus == 3 ? 4 : 3, path) != id);
    }
};

QTEST_GUILESS_MAIN(TestUsbLocationId)
#include "tst_usblocationid.moc"
