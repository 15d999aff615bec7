// The zoom scales of the main window; expected values from zoom_vectors.py.
#include "vistrel/mainwindow/ZoomScale.h"

#include <QtTest>

using vexa::pc::ZoomScale;

class TestZoomScale : public QObject
{
    Q_OBJECT

private slots:
    void factorText_data();
    void factorText();
    void presetField_data();
    void presetField();
    void presetFieldReadsBackToTheSliderStep_data();
    void presetFieldReadsBackToTheSliderStep();
    void positionOfRatioRoundsHalvesUp_data();
    void positionOfRatioRoundsHalvesUp();
};

void TestZoomScale::factorText_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("is4K");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain 0") << 0 << false << false << "1x";
    QTest::newRow("4k landscape 0") << 0 << true << false << "1x";
    QTest::newRow("4k portrait 0") << 0 << true << true << "1x";
    QTest::newRow("plain 1") << 1 << false << false << "1.01x";
    QTest::newRow("4k landscape 1") << 1 << true << false << "1.03x";
    QTest::newRow("4k portrait 1") << 1 << true << true << "1.02x";
    QTest::newRow("plain 15") << 15 << false << false << "1.15x";
    QTest::newRow("4k landscape 15") << 15 << true << false << "1.45x";
    QTest::newRow("4k portrait 15") << 15 << true << true << "1.3x";
    QTest::newRow("plain 33") << 33 << false << false << "1.33x";
    QTest::newRow("4k landscape 33") << 33 << true << false << "1.99x";
    QTest::newRow("4k portrait 33") << 33 << true << true << "1.66x";
    QTest::newRow("plain 50") << 50 << false << false << "1.5x";
    QTest::newRow("4k landscape 50") << 50 << true << false << "2.5x";
    QTest::newRow("4k portrait 50") << 50 << true << true << "2x";
    QTest::newRow("plain 99") << 99 << false << false << "1.99x";
    QTest::newRow("4k landscape 99") << 99 << true << false << "3.97x";
    QTest::newRow("4k portrait 99") << 99 << true << true << "2.98x";
    QTest::newRow("plain 100") << 100 << false << false << "2x";
    QTest::newRow("4k landscape 100") << 100 << true << false << "4x";
    QTest::newRow("4k portrait 100") << 100 << true << true << "3x";
}

void TestZoomScale::factorText()
{
    QFETCH(int, position);
    QFETCH(bool, is4K);
    QFETCH(bool, portrait);
    QFETCH(QString, text);
    QCOMPARE(ZoomScale::positionText(position, is4K, portrait), text);
}

void TestZoomScale::presetField_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("is4K");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("field");

    QTest::newRow("plain 1.0") << 1.0 << false << false << 100;
    QTest::newRow("4k landscape 1.0") << 1.0 << true << false << 100;
    QTest::newRow("4k portrait 1.0") << 1.0 << true << true << 100;
    QTest::newRow("plain 1.15") << 1.15 << false << false << 115;
    QTest::newRow("4k landscape 1.15") << 1.15 << true << false << 145;
    QTest::newRow("4k portrait 1.15") << 1.15 << true << true << 130;
    QTest::newRow("plain 1.5") << 1.5 << false << false << 150;
    QTest::newRow("4k landscape 1.5") << 1.5 << true << false << 250;
    QTest::newRow("4k portrait 1.5") << 1.5 << true << true << 200;
    QTest::newRow("plain 1.99") << 1.99 << false << false << 199;
    QTest::newRow("4k landscape 1.99") << 1.99 << true << false << 397;
    QTest::newRow("4k portrait 1.99") << 1.99 << true << true << 298;
    QTest::newRow("plain 2.0") << 2.0 << false << false << 200;
    QTest::newRow("4k landscape 2.0") << 2.0 << true << false << 400;
    QTest::newRow("4k portrait 2.0") << 2.0 << true << true << 300;
}

void TestZoomScale::presetField()
{
    QFETCH(double, ratio);
    QFETCH(bool, is4K);
    QFETCH(bool, portrait);
    QFETCH(int, field);
    QCOMPARE(int(ZoomScale::presetField(ratio, is4K, portrait)), field);
    QVERIFY(qAbs(ZoomScale::presetRatio(uint16_t(field), is4K, portrait) - ratio) < 1e-9);
}

// Storing a preset and reading it back must land on the slider step it was taken at, for every
// step and model; a truncated 114.99999 would move it one step down.
void TestZoomScale::presetFieldReadsBackToTheSliderStep_data()
{
    QTest::addColumn<bool>("is4K");
    QTest::addColumn<bool>("portrait");
    QTest::newRow("plain") << false << false;
    QTest::newRow("4k landscape") << true << false;
    QTest::newRow("4k portrait") << true << true;
}

void TestZoomScale::presetFieldReadsBackToTheSliderStep()
{
    QFETCH(bool, is4K);
    QFETCH(bool, portrait);
    for (int position = 0; position <= 100; ++position) {
        const double ratio = ZoomScale::ratioOfPosition(position);
        const uint16_t field = ZoomScale::presetField(ratio, is4K, portrait);
        QCOMPARE(ZoomScale::positionOfRatio(ZoomScale::presetRatio(field, is4K, portrait)),
                 position);
    }
}

void TestZoomScale::positionOfRatioRoundsHalvesUp_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("position");
    QTest::newRow("1.0") << 1.0 << 0;
    QTest::newRow("1.004") << 1.004 << 0;
    QTest::newRow("1.0055") << 1.0055 << 1;
    QTest::newRow("1.125 half") << 1.125 << 13;
    QTest::newRow("2.0") << 2.0 << 100;
}

void TestZoomScale::positionOfRatioRoundsHalvesUp()
{
    QFETCH(double, ratio);
    QFETCH(int, position);
    QCOMPARE(ZoomScale::positionOfRatio(ratio), position);
}

QTEST_APPLESS_MAIN(TestZoomScale)
#include "tst_zoomscale.moc"
