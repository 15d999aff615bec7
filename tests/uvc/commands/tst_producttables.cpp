// Product recognition from the device information's "product" and "platform" texts, and the
// serial-number reduction that keeps camera-supplied text out of file names and settings keys.
#include "uvc/commands/IdentityCommands.h"
#include "uvc/commands/ProductTables.h"

#include <QtTest>

using vexa::pc::IdentityCommands;
using vexa::pc::ProductTables;

class TestProductTables : public QObject
{
    Q_OBJECT

private slots:
    void recognisesProduct_data();
    void recognisesProduct();
    void tablesEndWithNullSlots();
    void reducesSerialNumber_data();
    void reducesSerialNumber();
};

void TestProductTables::recognisesProduct_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("is4K");
    QTest::addColumn<QString>("displayName");  // null: no "product" in the description

    QTest::newRow("vuro DV300") << "Kalven_vuro_2P"
                                << "Hi3516DV300" << 0 << false << "KALVEN Vuro";
    QTest::newRow("vuro CV500") << "Kalven_vuro_2P"
                                << "Hi3516CV500" << 0 << false << "KALVEN Vuro";
    QTest::newRow("vuro 336Q") << "Kalven_vuro_2P"
                               << "SSC336Q" << 0 << false << "KALVEN Vuro";
    QTest::newRow("vuro4k") << "Kalven_vuro_2P"
                            << "SSC339G" << 1 << true << "KALVEN Vuro4K";
    QTest::newRow("sela") << "Kalven_sela"
                          << "SSC336Q" << 2 << false << "KALVEN Sela";
    QTest::newRow("sela4k") << "Kalven_sela"
                            << "SSC339G" << 3 << true << "KALVEN Sela4K";
    QTest::newRow("qx") << "Kalven_qx_1P"
                        << "SSC336Q" << 4 << false << QString();
    QTest::newRow("vuro on an unknown platform") << "Kalven_vuro_2P"
                                                 << "SSC359G" << 5 << false << "KALVEN Unknown";
    QTest::newRow("sela on a vuro platform") << "Kalven_sela"
                                             << "Hi3516DV300" << 5 << false << "KALVEN Unknown";
    QTest::newRow("qx on another platform") << "Kalven_qx_1P"
                                            << "SSC339G" << 5 << false << QString();
    QTest::newRow("other product") << "Kalven_torv_3P"
                                   << "Hi3559A" << 5 << false << QString();
    QTest::newRow("case matters") << "kalven_vuro_2p"
                                  << "SSC339G" << 5 << false << QString();
    QTest::newRow("missing keys") << QString() << QString() << 5 << false << QString();
}

void TestProductTables::recognisesProduct()
{
    QFETCH(QString, product);
    QFETCH(QString, platform);
    QFETCH(int, type);
    QFETCH(bool, is4K);
    QFETCH(QString, displayName);

    QCOMPARE(ProductTables::productType(product, platform), type);
    QCOMPARE(ProductTables::is4K(product, platform), is4K);
    const QString name = ProductTables::displayName(product, platform);
    QCOMPARE(name.isNull(), displayName.isNull());
    QCOMPARE(name, displayName);
}

void TestProductTables::tablesEndWithNullSlots()
{
    // The valid reply indexes: product 0-5, branch 0-1, platform 0-6, build type 0-2.
    QCOMPARE(ProductTables::usedSlots(vexa::pc::kProductType), 6);
    QCOMPARE(ProductTables::usedSlots(vexa::pc::kFirmwareType), 2);
    QCOMPARE(ProductTables::usedSlots(vexa::pc::kPlatformType), 7);
    QCOMPARE(ProductTables::usedSlots(vexa::pc::kDeviceType), 3);
    QCOMPARE(QString::fromLatin1(vexa::pc::kPlatformType[vexa::pc::DevPlatformSSC339G]),
             QStringLiteral("SSC339G"));
}

void TestProductTables::reducesSerialNumber_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("sn");

    QTest::newRow("plain") << "VR2P0123456789"
                           << "VR2P0123456789";
    QTest::newRow("path separators and dots") << "../../etc/pass"
                                              << "etcpass";
    QTest::newRow("settings-key characters") << "AB/C\\D=E[F]G;H"
                                             << "ABCDEFGH";
    QTest::newRow("spaces and controls") << QString::fromLatin1("A B\tC\nD\x7f") << "ABCD";
    QTest::newRow("non-ASCII letters") << QString::fromUtf8("Ä12ß34") << "1234";
    QTest::newRow("longer than 14") << "0123456789ABCDEFGH"
                                    << "0123456789ABCD";
    QTest::newRow("empty") << QString() << QString();
}

void TestProductTables::reducesSerialNumber()
{
    QFETCH(QString, raw);
    QFETCH(QString, sn);
    QCOMPARE(IdentityCommands::sanitizedSn(raw), sn);
}

QTEST_APPLESS_MAIN(TestProductTables)
#include "tst_producttables.moc"
