// The gesture zoom-factor dialog against simulated cameras: where it opens, what it previews,
// what Done stores, and the hand-over of the zoom around its modal run.
#include "sim/camera/SimField.h"
#include "tests/vistrel/ListedCameras.h"
#include "tests/vistrel/dialogs/DialogRun.h"
#include "vistrel/dialogs/ZoomCtrlPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using vexa::pc::sim::SimCamera;
using vexa::pc::sim::SimField;
using vexa::pc::test::child;
using vexa::pc::test::ListedCameras;
using vexa::pc::test::runDialog;

namespace {

constexpr int kZoomAbsolute = 0x0B;  // camera terminal

}  // namespace

class TestZoomCtrlPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void opensAtTheStoredFactorAndDoneStoresIt_data();
    void opensAtTheStoredFactorAndDoneStoresIt();
    void unusableRatioOpensAtOne_data();
    void unusableRatioOpensAtOne();
    void zoomIsHandedOverAroundTheRun();
    void everySliderChangePreviews();
    void cancelStoresNothing();
    void cameraLeavingEndsTheRun();
    void withoutCameraSliderStillWorks();
    void aHiddenRunGoesOnAndComesBack();
    void deletingTheDialogDuringAHiddenRun();

private:
    // Makes the camera's cached status report the screen mode.
    void setScreenMode(SimCamera& camera, int mode);

    std::unique_ptr<ListedCameras> m_cameras;
};

void TestZoomCtrlPanel::initTestCase()
{
    m_cameras = std::make_unique<ListedCameras>();
    QVERIFY(m_cameras->monitoring());
}

void TestZoomCtrlPanel::cleanupTestCase()
{
    m_cameras.reset();
}

void TestZoomCtrlPanel::cleanup()
{
    m_cameras->detachAll();
}

void TestZoomCtrlPanel::setScreenMode(SimCamera& camera, int mode)
{
    camera.setField(SimField::ScreenMode, mode);
    const auto device = ListedCameras::device(camera);
    device->setStatusPollCount(0);
    QTRY_COMPARE(int(device->lastCameraStatus().u8(12) != 0), int(mode != 0));
    device->setStatusPollCount(ListedCameras::kPostponedPoll);
}

void TestZoomCtrlPanel::opensAtTheStoredFactorAndDoneStoresIt_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("screenMode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("storedThousandths");
    // Ratio 1.5 at slider 50: the shown factor spans 3x on 4K in landscape, 2x in portrait.
    QTest::newRow("4K landscape") << "vuro4k" << 0 << "2.5x" << 2500;
    QTest::newRow("4K portrait") << "vuro4k" << 1 << "2x" << 2000;
    QTest::newRow("not 4K") << "vuro" << 0 << "1.5x" << 1500;
}

void TestZoomCtrlPanel::opensAtTheStoredFactorAndDoneStoresIt()
{
    QFETCH(QString, model);
    QFETCH(int, screenMode);
    QFETCH(QString, label);
    QFETCH(int, storedThousandths);
    const auto camera = m_cameras->attach(model);
    QVERIFY(camera);
    setScreenMode(*camera, screenMode);

    ZoomCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    dialog.zoomRatio = 1.5f;
    QString shown;
    int position = -1;
    runDialog(
        dialog,
        [&] {
            shown = child<QLabel>(&dialog, "lbZoomValue")->text();
            position = child<QSlider>(&dialog, "slZoom")->value();
        },
        "pbZoomDone");
    QCOMPARE(shown, label);
    QCOMPARE(position, 50);
    QVERIFY(!dialog.isVisible());
    QTRY_COMPARE(camera->field(SimField::GestureZoomFactor), storedThousandths);
}

void TestZoomCtrlPanel::unusableRatioOpensAtOne_data()
{
    QTest::addColumn<float>("ratio");
    QTest::newRow("never written") << -1.0f;
    QTest::newRow("above the range") << 2.5f;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN();
}

void TestZoomCtrlPanel::unusableRatioOpensAtOne()
{
    QFETCH(float, ratio);
    ZoomCtrlPanel dialog;
    dialog.zoomRatio = ratio;
    child<QSlider>(&dialog, "slZoom")->setValue(30);
    QString shown;
    int position = -1;
    runDialog(
        dialog,
        [&] {
            shown = child<QLabel>(&dialog, "lbZoomValue")->text();
            position = child<QSlider>(&dialog, "slZoom")->value();
        },
        "pbZoomCancel");
    QCOMPARE(position, 0);
    // Moving the slider to 0 relabels it by the shown-factor rule.
    QCOMPARE(shown, QString("1x"));

    ZoomCtrlPanel fresh;
    fresh.zoomRatio = ratio;
    runDialog(
        fresh, [&] { shown = child<QLabel>(&fresh, "lbZoomValue")->text(); }, "pbZoomCancel");
    QCOMPARE(shown, QString("1.0x"));
}

void TestZoomCtrlPanel::zoomIsHandedOverAroundTheRun()
{
    ZoomCtrlPanel dialog;
    QSignalSpy handOver(&dialog, &ZoomCtrlPanel::zoomFactor);
    int duringRun = -1;
    runDialog(
        dialog, [&] { duringRun = handOver.count(); }, "pbZoomCancel");
    QCOMPARE(duringRun, 1);
    QCOMPARE(handOver.count(), 2);
    QCOMPARE(handOver.at(0).at(0).toBool(), true);
    QCOMPARE(handOver.at(1).at(0).toBool(), false);

    // Closing the window ends the run as well.
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    dialog.show();
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(handOver.count(), 4);
}

void TestZoomCtrlPanel::everySliderChangePreviews()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    ZoomCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    dialog.zoomRatio = 1.0f;
    int zoomWrites = 0;
    runDialog(
        dialog,
        [&] {
            m_cameras->clearTrace();
            auto* slider = child<QSlider>(&dialog, "slZoom");
            for (int v = 1; v <= 5; ++v)
                slider->setValue(v);
            zoomWrites = m_cameras->writes(ListedCameras::kCameraTerminal, kZoomAbsolute).size();
        },
        "pbZoomCancel");
    QCOMPARE(zoomWrites, 5);
}

void TestZoomCtrlPanel::cancelStoresNothing()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    const int stored = camera->field(SimField::GestureZoomFactor);
    ZoomCtrlPanel dialog;
    dialog.curDevSn = camera->serial();
    dialog.zoomRatio = 1.2f;
    runDialog(
        dialog,
        [&] {
            child<QSlider>(&dialog, "slZoom")->setValue(90);
            m_cameras->clearTrace();
        },
        "pbZoomCancel");
    QVERIFY(m_cameras->writes().isEmpty());
    QCOMPARE(camera->field(SimField::GestureZoomFactor), stored);
}

// The dialog's camera is unplugged and the panel hands it the camera that is current now: the
// run ends, and neither the slider nor Done ever reach the other camera.
void TestZoomCtrlPanel::cameraLeavingEndsTheRun()
{
    const auto first = m_cameras->attach("vuro");
    const auto other = m_cameras->attach("vuro");
    QVERIFY(first && other);
    const int stored = other->field(SimField::GestureZoomFactor);
    ZoomCtrlPanel dialog;
    dialog.curDevSn = first->serial();
    dialog.zoomRatio = 1.2f;
    bool endedByItself = false;
    runDialog(dialog, [&] {
        QVERIFY(m_cameras->detach(*first));
        dialog.curDevSn = other->serial();
        m_cameras->clearTrace();
        endedByItself = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000);
        if (endedByItself)
            return;
        child<QSlider>(&dialog, "slZoom")->setValue(90);
        child<QPushButton>(&dialog, "pbZoomDone")->click();
    });
    QVERIFY(endedByItself);
    QTest::qWait(100);
    QVERIFY(m_cameras->writes().isEmpty());
    QCOMPARE(other->field(SimField::GestureZoomFactor), stored);
}

void TestZoomCtrlPanel::withoutCameraSliderStillWorks()
{
    ZoomCtrlPanel dialog;
    dialog.curDevSn = QStringLiteral("gone");
    dialog.zoomRatio = 2.0f;
    QString atOpen;
    QString afterMove;
    runDialog(
        dialog,
        [&] {
            atOpen = child<QLabel>(&dialog, "lbZoomValue")->text();
            child<QSlider>(&dialog, "slZoom")->setValue(25);
            afterMove = child<QLabel>(&dialog, "lbZoomValue")->text();
        },
        "pbZoomDone");
    QCOMPARE(atOpen, QString("2x"));
    QCOMPARE(afterMove, QString("1.25x"));
    QVERIFY(!dialog.isVisible());
}

void TestZoomCtrlPanel::aHiddenRunGoesOnAndComesBack()
{
    ZoomCtrlPanel dialog;
    const vexa::pc::test::HiddenRun run = vexa::pc::test::runHiddenAndBack(dialog, "pbZoomCancel");
    QVERIFY(run.shownAgain);
    QCOMPARE(run.handOvers, 2);
}

void TestZoomCtrlPanel::deletingTheDialogDuringAHiddenRun()
{
    QCOMPARE(vexa::pc::test::handOversWhenDeletedDuringAHiddenRun(new ZoomCtrlPanel), 1);
}

QTEST_MAIN(TestZoomCtrlPanel)
#include "tst_zoomctrlpanel.moc"
