// Default names, range limits and travel speeds of preset positions.
#include "vistrel/mainwindow/PresetMath.h"

#include <QtTest>

using vexa::pc::PresetMath;

class TestPresetMath : public QObject
{
    Q_OBJECT

private slots:
    void defaultName_data();
    void defaultName();
    void withPrefix_data();
    void withPrefix();
    void travelSpeeds_data();
    void travelSpeeds();
    void ranges_data();
    void ranges();
};

void TestPresetMath::defaultName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");

    const QString p = QStringLiteral("Preset Location ");
    QTest::newRow("free own number") << QStringList{"Add", "Add", "Add"} << 1 << p + "2";
    QTest::newRow("own number taken by slot 0")
        << QStringList{p + "2", "Add", "Add"} << 1 << p + "1";
    QTest::newRow("1 and 2 taken") << QStringList{"Add", p + "1", p + "2"} << 0 << p + "3";
    QTest::newRow("all taken: the last tried")
        << QStringList{p + "1", p + "2", p + "3"} << 0 << p + "3";
    QTest::newRow("comparison is case-sensitive")
        << QStringList{"preset location 1", "Add", "Add"} << 0 << p + "1";
}

void TestPresetMath::defaultName()
{
    QFETCH(QStringList, names);
    QFETCH(int, id);
    QFETCH(QString, expected);
    QCOMPARE(PresetMath::defaultName(names, id, QStringLiteral("Preset Location "), 3), expected);
}

void TestPresetMath::withPrefix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected");

    const QString german = QStringLiteral("Voreingestellter ");
    QTest::newRow("english to german") << "Preset Location 2" << german << german + "2";
    QTest::newRow("japanese to english")
        << QString::fromUtf8("\u30dd\u30b8\u30b7\u30e7\u30f3\u30e1\u30e2\u30ea 3")
        << "Preset Location "
        << "Preset Location 3";
    QTest::newRow("spanish to chinese")
        << QString::fromUtf8("Posici\u00f3n 1") << QString::fromUtf8("\u9884\u7f6e\u4f4d ")
        << QString::fromUtf8("\u9884\u7f6e\u4f4d 1");
    QTest::newRow("typed name stays") << "Desk" << german << "Desk";
    QTest::newRow("case-sensitive") << "preset location 2" << german << "preset location 2";
    QTest::newRow("same language") << "Preset Location 1"
                                   << "Preset Location "
                                   << "Preset Location 1";
    // Names the user typed are never rewritten, whatever they share with a default name.
    QTest::newRow("typed name starting with a prefix")
        << QString::fromUtf8("Posici\u00f3n de la mesa") << "Preset Location "
        << QString::fromUtf8("Posici\u00f3n de la mesa");
    QTest::newRow("typed name holding a prefix")
        << "Wide Preset Location 2" << german << "Wide Preset Location 2";
    QTest::newRow("default name with more behind the number")
        << "Preset Location 2 wide" << german << "Preset Location 2 wide";
    QTest::newRow("prefix without a number") << "Preset Location " << german << "Preset Location ";
    QTest::newRow("prefix and a word") << "Preset Location two" << german << "Preset Location two";
}

void TestPresetMath::withPrefix()
{
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);
    QCOMPARE(PresetMath::withPrefix(name, prefix), expected);
}

void TestPresetMath::travelSpeeds_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("dz");
    QTest::addColumn<double>("speedRef");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    QTest::addColumn<double>("sz");

    // t = max(|d| / ref, 20); speed = d / t.
    QTest::newRow("long pan: t 50") << 0 << 0 << 1000 << 20.0 << 0.0 << 0.0 << 20.0;
    QTest::newRow("short pan: t 20") << 0 << 0 << 100 << 20.0 << 0.0 << 0.0 << 5.0;
    QTest::newRow("all axes arrive together")
        << 200 << -500 << 1000 << 20.0 << 4.0 << -10.0 << 20.0;
    QTest::newRow("no way") << 0 << 0 << 0 << 20.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("zero factor takes the default") << 0 << 0 << 1000 << 0.0 << 0.0 << 0.0 << 20.0;
    QTest::newRow("negative factor takes the default")
        << 0 << -1000 << 0 << -5.0 << 0.0 << -20.0 << 0.0;
}

void TestPresetMath::travelSpeeds()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, dz);
    QFETCH(double, speedRef);
    QFETCH(double, sx);
    QFETCH(double, sy);
    QFETCH(double, sz);
    const PresetMath::Speeds s = PresetMath::travelSpeeds(dx, dy, dz, speedRef);
    QCOMPARE(s.x, sx);
    QCOMPARE(s.y, sy);
    QCOMPARE(s.z, sz);
}

void TestPresetMath::ranges_data()
{
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("pan");
    QTest::addColumn<bool>("pitchOk");
    QTest::addColumn<bool>("panOk");

    QTest::newRow("limits accepted") << 6000 << -12800 << true << true;
    QTest::newRow("other limits") << -6000 << 12800 << true << true;
    QTest::newRow("pitch one above") << 6001 << 0 << false << true;
    QTest::newRow("pan one above") << 0 << 12801 << true << false;
}

void TestPresetMath::ranges()
{
    QFETCH(int, pitch);
    QFETCH(int, pan);
    QFETCH(bool, pitchOk);
    QFETCH(bool, panOk);
    QCOMPARE(PresetMath::pitchInRange(pitch), pitchOk);
    QCOMPARE(PresetMath::panInRange(pan), panOk);
    // The message shows the limit it broke in degrees, three significant digits.
    QCOMPARE(QString::number(PresetMath::pitchDegrees(6001), 'g', 3), QStringLiteral("60"));
    QCOMPARE(QString::number(PresetMath::panDegrees(12801), 'g', 3), QStringLiteral("130"));
}

QTEST_APPLESS_MAIN(TestPresetMath)
#include "tst_presetmath.moc"
