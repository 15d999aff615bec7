// The way from where the pointer left a row to the popup the row opened.
#include "vistrel/settings/PopupAim.h"

#include <QtTest>

class TestPopupAim : public QObject
{
    Q_OBJECT

private slots:
    void onTheWay_data();
    void onTheWay();
};

void TestPopupAim::onTheWay_data()
{
    QTest::addColumn<QPoint>("apex");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("expected");
    // A popup 100 x 200 at (200, 0); seen from (100, 100) it spans from -45 to +45 degrees
    // around the way to its centre, widened by ten degrees each way.
    const QPoint apex(100, 100);
    QTest::newRow("inside the popup") << apex << QPoint(250, 50) << true;
    QTest::newRow("not moved yet") << apex << apex << true;
    QTest::newRow("straight at its centre") << apex << QPoint(150, 100) << true;
    QTest::newRow("at its top corner's angle") << apex << QPoint(150, 50) << true;
    QTest::newRow("54 degrees down, within the widening") << apex << QPoint(150, 169) << true;
    QTest::newRow("56 degrees down, beyond it") << apex << QPoint(150, 174) << false;
    QTest::newRow("straight down") << apex << QPoint(100, 150) << false;
    QTest::newRow("away from it") << apex << QPoint(50, 100) << false;
    // A popup left of where the pointer left: pushed over the panel by the screen's edge.
    QTest::newRow("popup to the left") << QPoint(400, 100) << QPoint(350, 150) << true;
    QTest::newRow("apex inside the popup, point outside")
        << QPoint(250, 100) << QPoint(400, 100) << false;
}

void TestPopupAim::onTheWay()
{
    QFETCH(QPoint, apex);
    QFETCH(QPoint, point);
    QFETCH(bool, expected);
    QCOMPARE(PopupAim::onTheWay(apex, point, QRect(200, 0, 100, 200)), expected);
}

QTEST_MAIN(TestPopupAim)
#include "tst_popupaim.moc"
