// Where the settings panel goes beside the main window.
#include "vistrel/mainwindow/PanelPlacement.h"

#include <QtTest>

using vexa::pc::PanelPlacement;

class TestPanelPlacement : public QObject
{
    Q_OBJECT

private slots:
    void place_data();
    void place();
};

void TestPanelPlacement::place_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("minX");
    QTest::addColumn<int>("maxX");
    QTest::addColumn<int>("primary");
    QTest::addColumn<QPoint>("expected");

    // A window frame 800 wide at y 100, a panel 400 wide.
    QTest::newRow("no room right: left of it") << 1100 << 0 << 1440 << 1440 << QPoint(700, 100);
    QTest::newRow("no room left: right of it") << 300 << 0 << 1440 << 1440 << QPoint(1100, 100);
    QTest::newRow("middle: left of it") << 500 << 0 << 1440 << 1440 << QPoint(100, 100);
    QTest::newRow("middle near the right edge: right")
        << 1040 << 0 << 2880 << 1440 << QPoint(1840, 100);
    QTest::newRow("second screen folded onto the primary")
        << 1940 << 0 << 2880 << 1440 << QPoint(1540, 100);
    QTest::newRow("screen left of the primary") << -1000 << -1440 << 1440 << 1440
                                                << QPoint(-1400, 100);
    QTest::newRow("zero-width primary ends") << 500 << 0 << 1440 << 0 << QPoint(1300, 100);
}

void TestPanelPlacement::place()
{
    QFETCH(int, left);
    QFETCH(int, minX);
    QFETCH(int, maxX);
    QFETCH(int, primary);
    QFETCH(QPoint, expected);
    const PanelPlacement::Frame frame{left, left + 800, 100};
    QCOMPARE(PanelPlacement::place(frame, 400, {minX, maxX, primary}), expected);
}

QTEST_APPLESS_MAIN(TestPanelPlacement)
#include "tst_panelplacement.moc"
