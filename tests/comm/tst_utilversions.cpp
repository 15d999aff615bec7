#include "comm/Util.h"

#include <QtTest>

using vexa::pc::Util;

class TestUtilVersions : public QObject
{
    Q_OBJECT

private slots:
    void packing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("packed");
        QTest::newRow("application version") << QStringLiteral("1.3.8.15") << 0x0103080Fu;
        QTest::newRow("old firmware gate") << QStringLiteral("1.0.2.6") << 16777734u;
        QTest::newRow("ipv4 address") << QStringLiteral("192.168.89.10") << 0xC0A8590Au;
        QTest::newRow("largest") << QStringLiteral("255.255.255.255") << 0xFFFFFFFFu;
        QTest::newRow("two parts land low") << QStringLiteral("2.0") << 0x0200u;
        QTest::newRow("empty text") << QString() << 0u;
        QTest::newRow("empty middle part") << QStringLiteral("1..2") << 0x010002u;
        QTest::newRow("part not a number") << QStringLiteral("1.x.3.4") << 0x01000304u;
        QTest::newRow("negative part") << QStringLiteral("1.-2.3.4") << 0x01000304u;
        QTest::newRow("part above 255 carries") << QStringLiteral("1.256") << 0x0200u;
        QTest::newRow("five parts shift the first out")
            << QStringLiteral("1.2.3.4.5") << 0x02030405u;
        QTest::newRow("trailing dot") << QStringLiteral("1.2.3.") << 0x01020300u;
    }

    void packing()
    {
        QFETCH(QString, text);
        QFETCH(uint, packed);
        QCOMPARE(Util::verStrToUint(text), packed);
    }

    void unpacking_data()
    {
        QTest::addColumn<uint>("packed");
        QTest::addColumn<QString>("text");
        QTest::newRow("application version") << 0x0103080Fu << QStringLiteral("1.3.8.15");
        QTest::newRow("zero") << 0u << QStringLiteral("0.0.0.0");
        QTest::newRow("largest") << 0xFFFFFFFFu << QStringLiteral("255.255.255.255");
        QTest::newRow("no leading zeros") << 0x0A000001u << QStringLiteral("10.0.0.1");
    }

    void unpacking()
    {
        QFETCH(uint, packed);
        QFETCH(QString, text);
        QCOMPARE(Util::verUintToStr(packed), text);
        QCOMPARE(Util::verStrToUint(text), packed);
    }

    void packedVersionsCompareAsNumbers()
    {
        QVERIFY(Util::verStrToUint(QStringLiteral("1.10.0.0"))
                > Util::verStrToUint(QStringLiteral("1.9.255.255")));
        QVERIFY(Util::verStrToUint(QStringLiteral("2.0.0.0"))
                > Util::verStrToUint(QStringLiteral("1.255.255.255")));
    }
};

QTEST_GUILESS_MAIN(TestUtilVersions)
#include "tst_utilversions.moc"
