#include "vistrel/settings/AutoSleepIntervals.h"

#include <QtTest>

using vexa::pc::AutoSleepIntervals;

// The auto-sleep list of the settings panel: which entry shows a camera's interval and what
// each entry sends.
class TestAutoSleepIntervals : public QObject
{
    Q_OBJECT

private slots:
    void entryOf_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("entry");
        QTest::newRow("1 s") << 1 << 0;
        QTest::newRow("30 s") << 30 << 0;
        QTest::newRow("31 s") << 31 << 1;
        QTest::newRow("120 s") << 120 << 1;
        QTest::newRow("121 s") << 121 << 2;
        QTest::newRow("600 s") << 600 << 2;
        QTest::newRow("largest signed 16-bit") << 32767 << 2;
    }

    void entryOf()
    {
        QFETCH(int, seconds);
        QFETCH(int, entry);
        QCOMPARE(AutoSleepIntervals::entryOf(seconds), entry);
    }

    void secondsOf_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("offSeconds");
        QTest::newRow("30 s") << 0 << 30 << 30;
        QTest::newRow("2 min") << 1 << 120 << 120;
        QTest::newRow("10 min") << 2 << 600 << 600;
        QTest::newRow("beyond the list") << 3 << 0 << 600;
        QTest::newRow("no entry") << -1 << 0 << 600;
    }

    void secondsOf()
    {
        QFETCH(int, entry);
        QFETCH(int, seconds);
        QFETCH(int, offSeconds);
        QCOMPARE(AutoSleepIntervals::secondsOf(entry), seconds);
        QCOMPARE(AutoSleepIntervals::offSecondsOf(entry), offSeconds);
    }
};

QTEST_GUILESS_MAIN(TestAutoSleepIntervals)
#include "tst_autosleepintervals.moc"
