#include "vistrel/settings/PopupPlacement.h"

#include <QtTest>

using vexa::pc::PopupPlacement;

// Where the settings panel opens its popups and dialogs beside a row.
class TestPopupPlacement : public QObject
{
    Q_OBJECT

private slots:
    void popupPosition_data()
    {
        QTest::addColumn<QPoint>("topRight");
        QTest::addColumn<QPoint>("bottomRight");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("available");
        QTest::addColumn<QPoint>("position");

        QTest::newRow("downwards")
            << QPoint(1359, 300) << QPoint(1359, 348) << 0 << 148 << 1000 << QPoint(1355, 300);
        QTest::newRow("scrolled") << QPoint(1359, 300) << QPoint(1359, 348) << 100 << 148 << 1000
                                  << QPoint(1355, 200);
        QTest::newRow("bottom exactly at the edge")
            << QPoint(1359, 852) << QPoint(1359, 900) << 0 << 148 << 1000 << QPoint(1355, 852);
        QTest::newRow("upwards") << QPoint(1359, 900) << QPoint(1359, 948) << 0 << 148 << 1000
                                 << QPoint(1355, 801);
        QTest::newRow("upwards, scrolled")
            << QPoint(1359, 1000) << QPoint(1359, 1048) << 60 << 148 << 1000 << QPoint(1355, 841);
    }

    void popupPosition()
    {
        QFETCH(QPoint, topRight);
        QFETCH(QPoint, bottomRight);
        QFETCH(int, scroll);
        QFETCH(int, height);
        QFETCH(int, available);
        QFETCH(QPoint, position);
        QCOMPARE(PopupPlacement::popupPosition(topRight, bottomRight, scroll, height, available),
                 position);
    }

    void popupX_data()
    {
        QTest::addColumn<int>("rightX");
        QTest::addColumn<int>("rowLeft");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("availableLeft");
        QTest::addColumn<int>("availableRight");
        QTest::addColumn<int>("x");

        // A row from 600 to 959, its popup 240 wide.
        QTest::newRow("room on the right") << 956 << 600 << 240 << 0 << 1365 << 956;
        QTest::newRow("right edge exactly at the screen's")
            << 956 << 600 << 240 << 0 << 1195 << 956;
        QTest::newRow("one pixel short: the left side") << 956 << 600 << 240 << 0 << 1194 << 364;
        QTest::newRow("just room on the left") << 956 << 600 << 240 << 364 << 1194 << 364;
        QTest::newRow("no room on either side") << 956 << 600 << 240 << 400 << 1194 << 956;
    }

    void popupX()
    {
        QFETCH(int, rightX);
        QFETCH(int, rowLeft);
        QFETCH(int, width);
        QFETCH(int, availableLeft);
        QFETCH(int, availableRight);
        QFETCH(int, x);
        QCOMPARE(PopupPlacement::popupX(rightX, rowLeft, width, availableLeft, availableRight), x);
    }

    void dialogPosition_data()
    {
        QTest::addColumn<QPoint>("bottomRight");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<int>("panelTop");
        QTest::addColumn<QPoint>("position");

        QTest::newRow("bottom level with the row")
            << QPoint(1359, 700) << 0 << 300 << 100 << QPoint(1359, 400);
        QTest::newRow("kept below the panel's top")
            << QPoint(1359, 400) << 50 << 300 << 100 << QPoint(1359, 100);
    }

    void dialogPosition()
    {
        QFETCH(QPoint, bottomRight);
        QFETCH(int, scroll);
        QFETCH(int, frameHeight);
        QFETCH(int, panelTop);
        QFETCH(QPoint, position);
        QCOMPARE(PopupPlacement::dialogPosition(bottomRight, scroll, frameHeight, panelTop),
                 position);
    }
};

QTEST_GUILESS_MAIN(TestPopupPlacement)
#include "tst_popupplacement.moc"
