// Names the device strip gives to cameras.
#include "vistrel/mainwindow/DevNames.h"

#include <QtTest>

using vexa::pc::DevNames;

class TestDevNames : public QObject
{
    Q_OBJECT

private slots:
    void lowestFree_data();
    void lowestFree();
    void isGenerated_data();
    void isGenerated();
};

void TestDevNames::lowestFree_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");

    QTest::newRow("empty strip") << QStringList{} << "1";
    QTest::newRow("placeholder's empty name") << QStringList{""} << "1";
    QTest::newRow("gap after a removal") << QStringList{"1", "3"} << "2";
    QTest::newRow("typed names do not count") << QStringList{"Desk", "1"} << "2";
    QTest::newRow("exact comparison") << QStringList{" 1", "01"} << "1";
    QStringList all;
    for (int i = 1; i <= 10; ++i)
        all << QString::number(i);
    QTest::newRow("all ten taken") << all << "10";
    QTest::newRow("ten taken but not 9")
        << (QStringList(all) << "11").replaceInStrings("9", "x") << "9";
}

void TestDevNames::lowestFree()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    QCOMPARE(DevNames::lowestFree(taken), name);
}

void TestDevNames::isGenerated_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("generated");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("number") << "7" << true;
    QTest::newRow("negative number") << "-3" << true;
    QTest::newRow("word") << "Desk" << false;
    QTest::newRow("digits and letters") << "2a" << false;
    QTest::newRow("hex is not base 10") << "0x10" << false;
}

void TestDevNames::isGenerated()
{
    QFETCH(QString, name);
    QFETCH(bool, generated);
    QCOMPARE(DevNames::isGenerated(name), generated);
}

QTEST_APPLESS_MAIN(TestDevNames)
#include "tst_devnames.moc"
