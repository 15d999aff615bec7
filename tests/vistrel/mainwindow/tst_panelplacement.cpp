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
    void placeOnScreens_data();
    void placeOnScreens();
    void windowLeftBeside_data();
    void windowLeftBeside();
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
    QTest::newRow("screen left of the primary")
        << -1000 << -1440 << 1440 << 1440 << QPoint(-1400, 100);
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

void TestPanelPlacement::placeOnScreens_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");  // of the window's frame
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QPoint>("expected");

    // A panel frame of 360 x 700 beside a window at y 141.
    const QRect screen1280(0, 0, 1280, 994);
    const QRect screen1440(0, 0, 1440, 870);
    QTest::newRow("1280 wide, centred window: no side fits, kept on the screen")
        << 240 << 800 << QList<QRect>{screen1280} << QPoint(920, 141);
    QTest::newRow("room on the left: as placed")
        << 700 << 560 << QList<QRect>{screen1280} << QPoint(340, 141);
    QTest::newRow("placed right off the screen, the left fits")
        << 1080 << 300 << QList<QRect>{screen1440} << QPoint(720, 141);
    QTest::newRow("placed left into a panel of the desktop, the right fits")
        << 500 << 400 << QList<QRect>{QRect(400, 0, 1040, 870)} << QPoint(900, 141);
    QTest::newRow("on the second screen")
        << 1640 << 800 << QList<QRect>{screen1440, QRect(1440, 0, 1440, 870)} << QPoint(2440, 141);
    QTest::newRow("too tall for the screen: kept at its top")
        << 240 << 800 << QList<QRect>{QRect(0, 0, 1280, 600)} << QPoint(920, 0);
}

void TestPanelPlacement::placeOnScreens()
{
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QList<QRect>, areas);
    QFETCH(QPoint, expected);
    const PanelPlacement::Frame frame{left, left + width, 141};
    int maxX = 0;
    for (const QRect& area : areas)
        maxX = std::max(maxX, area.x() + area.width());
    QCOMPARE(PanelPlacement::placeOnScreens(frame, QSize(360, 700),
                                            {0, maxX, areas.first().width()}, areas, areas.first()),
             expected);
}

// A window frame 802 wide at y 141 and a panel frame 362 x 630 that would stand at `panelX`.
void TestPanelPlacement::windowLeftBeside_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("panelX");
    QTest::addColumn<QRect>("home");
    QTest::addColumn<int>("expected");  // the window's new left edge; -1: stays
    const QRect screen1366(0, 0, 1366, 740);
    // Centred on 1366 px (left 282): no side has 362 px, the panel was kept on the screen over
    // the window's right part; the window moves left so that the panel ends at the screen's edge.
    QTest::newRow("1366, covering the right part") << 282 << 1004 << screen1366 << 1366 - 362 - 802;
    QTest::newRow("1366, covering the left part") << 282 << 0 << screen1366 << 362;
    QTest::newRow("beside on the right: stays") << 100 << 902 << screen1366 << -1;
    QTest::newRow("beside on the left: stays") << 500 << 138 << screen1366 << -1;
    QTest::newRow("1024 wide: no room for both, stays")
        << 111 << 662 << QRect(0, 0, 1024, 740) << -1;
    QTest::newRow("exactly room for both") << 100 << 700 << QRect(0, 0, 1164, 740) << 0;
    QTest::newRow("second screen")
        << 1366 + 282 << 1366 + 1004 << QRect(1366, 0, 1366, 740) << 1366 + 1366 - 362 - 802;
}

void TestPanelPlacement::windowLeftBeside()
{
    QFETCH(int, left);
    QFETCH(int, panelX);
    QFETCH(QRect, home);
    QFETCH(int, expected);
    const std::optional<int> moved = PanelPlacement::windowLeftBeside(
        {left, left + 802, 141}, QPoint(panelX, 141), QSize(362, 630), home);
    QCOMPARE(moved.value_or(-1), expected);
}

QTEST_APPLESS_MAIN(TestPanelPlacement)
#include "tst_panelplacement.moc"
