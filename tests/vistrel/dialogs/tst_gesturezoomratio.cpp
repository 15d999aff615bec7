#include "vistrel/dialogs/GestureZoomRatio.h"

#include <QtTest>

#include <limits>

using vexa::pc::GestureZoomRatio;

// From the gesture zoom factor the camera's AI keeps to the zoom ratio that previews it.
class TestGestureZoomRatio : public QObject
{
    Q_OBJECT

private slots:
    void fromFactor_data()
    {
        QTest::addColumn<float>("factor");
        QTest::addColumn<bool>("is4K");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<float>("ratio");

        QTest::newRow("4K portrait, top of span") << 3.0f << true << true << 2.0f;
        QTest::newRow("4K portrait, middle") << 2.0f << true << true << 1.5f;
        QTest::newRow("4K portrait, beyond span") << 4.0f << true << true << 2.0f;
        QTest::newRow("4K landscape, top of span") << 4.0f << true << false << 2.0f;
        QTest::newRow("4K landscape, middle") << 2.5f << true << false << 1.5f;
        QTest::newRow("other, beyond 2") << 2.7f << false << false << 2.0f;
        QTest::newRow("other, inside") << 1.25f << false << false << 1.25f;
        QTest::newRow("below 1") << 0.5f << false << false << 1.0f;
        QTest::newRow("below 1 on 4K") << 0.0f << true << false << 1.0f;
        QTest::newRow("not a number")
            << std::numeric_limits<float>::quiet_NaN() << true << false << 1.0f;
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << false << false
                                  << 1.0f;
    }

    void fromFactor()
    {
        QFETCH(float, factor);
        QFETCH(bool, is4K);
        QFETCH(bool, portrait);
        QFETCH(float, ratio);
        QCOMPARE(GestureZoomRatio::fromFactor(factor, is4K, portrait), ratio);
    }

    void clampedRatio_data()
    {
        QTest::addColumn<double>("read");
        QTest::addColumn<double>("ratio");
        QTest::newRow("failed read") << -1.0 << 1.0;
        QTest::newRow("no zoom range") << 0.0 << 1.0;
        QTest::newRow("inside") << 1.4 << 1.4;
        QTest::newRow("above") << 2.5 << 2.0;
    }

    void clampedRatio()
    {
        QFETCH(double, read);
        QFETCH(double, ratio);
        QCOMPARE(GestureZoomRatio::clampedRatio(read), ratio);
    }
};

QTEST_GUILESS_MAIN(TestGestureZoomRatio)
#include "tst_gesturezoomratio.moc"
