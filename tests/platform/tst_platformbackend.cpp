#include "platform/Platform.h"

#include <QtTest>

using namespace vexa::pc::platform;

class TestPlatformBackend : public QObject
{
    Q_OBJECT

private slots:
    // The real system: whatever cameras it has, one that is not there has no formats.
    void defaultsToLinuxBackend()
    {
        installBackend(nullptr);
        QCOMPARE(backend().name(), QStringLiteral("linux"));
        QCOMPARE(backend().capture().formats(QStringLiteral("0xfe100000abcd1234")), 0u);
        QVERIFY(backend().capture().isOccupied(QStringLiteral("0xfe100000abcd1234")));
    }

    void usbDeviceRefTravelsThroughQVariant()
    {
        registerUsbDeviceRefMetaType();
        UsbDeviceRef ref;
        ref.locationId = 0x14100000;
        ref.vendorId = 0x1234;
        ref.backendKey = QStringLiteral("sim:0x14100000");
        const QVariant v = QVariant::fromValue(ref);
        QCOMPARE(v.value<UsbDeviceRef>(), ref);
        QCOMPARE(UsbDeviceRef().productId, -1);
        QCOMPARE(UsbDeviceRef().locationId, 0xFFFFFFFFu);
    }
};

QTEST_GUILESS_MAIN(TestPlatformBackend)
#include "tst_platformbackend.moc"
