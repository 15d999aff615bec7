#include "vistrel/widgets/DirectionHandler.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

class TestDirectionHandler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressAndReleaseWithoutATickReportOneStop();
    void heldKnobReportsEvery100Ms_data();
    void heldKnobReportsEvery100Ms();
    void draggedKnobFollowsTheMouse();
    void everyMoveReachesTheNextReport();
    void slowDragFromTheCentreStartsAMovement();
    void knobBroughtBackToTheCentreEndsTheMovement();
    void arrowKeysPutTheKnobAtTheEdge_data();
    void arrowKeysPutTheKnobAtTheEdge();
    void disabledPadIgnoresKeysAndMouse();
    void reEnabledPadKeepsItsDiameters();
    void disablingAHeldPadStopsIt_data();
    void disablingAHeldPadStopsIt();
    void beforeTheFirstPaintAReportIsAStop();

private:
    QWidget* window = nullptr;
    DirectionHandler* pad = nullptr;
};

namespace {

constexpr double kTolerance = 1e-5;

struct Report
{
    double y;
    double z;
    bool first;
};

Report report(const QSignalSpy& spy, int i)
{
    return {spy.at(i).at(0).toDouble(), spy.at(i).at(1).toDouble(), spy.at(i).at(2).toBool()};
}

bool near(double a, double b)
{
    return std::abs(a - b) < kTolerance;
}

// A drag step with the left button held (QTest's mouseMove only moves the cursor).
void dragTo(QWidget* widget, const QPoint& pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

QString describe(const Report& r)
{
    return QStringLiteral("y %1, z %2, first %3").arg(r.y).arg(r.z).arg(r.first);
}

}  // namespace

// The main window's pad: 200 x 200 at (430, 205), base 180, knob 44.
void TestDirectionHandler::init()
{
    window = new QWidget;
    window->resize(800, 600);
    pad = new DirectionHandler(QRect(430, 205, 200, 200), window);
    pad->setBgDiameter(180);
    pad->setSliderDiameter(44);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestDirectionHandler::cleanup()
{
    delete window;
    window = nullptr;
    pad = nullptr;
}

void TestDirectionHandler::pressAndReleaseWithoutATickReportOneStop()
{
    QSignalSpy keys(pad, &DirectionHandler::keyNumchanged);
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), 8);
    QCOMPARE(refs.count(), 1);
    const Report stop = report(refs, 0);
    QVERIFY2(near(stop.y, 0) && near(stop.z, 0) && stop.first, qPrintable(describe(stop)));
    QTest::qWait(250);
    QCOMPARE(refs.count(), 1);
}

// Rows printed by direction_pad_cases.py: where the mouse holds the knob, the key number and
// the deflection (y down, z right) that every tick reports.
void TestDirectionHandler::heldKnobReportsEvery100Ms_data()
{
    QTest::addColumn<QPoint>("held");
    QTest::addColumn<int>("keyNum");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::newRow("right, inside") << QPoint(134, 100) << 4 << 0.000000 << 0.500000;
    QTest::newRow("right, beyond the rim") << QPoint(199, 100) << 4 << 0.000000 << 1.000000;
    QTest::newRow("left, beyond the rim") << QPoint(0, 100) << 0 << 0.000000 << -1.000000;
    QTest::newRow("straight up, half way") << QPoint(100, 66) << 2 << -0.500000 << 0.000000;
    QTest::newRow("straight up, beyond the rim") << QPoint(100, 5) << 2 << -1.000000 << 0.000000;
    QTest::newRow("down") << QPoint(100, 150) << 6 << 0.735294 << 0.000000;
    QTest::newRow("up-right") << QPoint(150, 50) << 3 << -0.714359 << 0.699780;
    QTest::newRow("down-left") << QPoint(50, 150) << 7 << 0.699780 << -0.714359;
    QTest::newRow("up-left") << QPoint(60, 60) << 1 << -0.588235 << -0.588235;
    QTest::newRow("down-right") << QPoint(140, 140) << 5 << 0.588235 << 0.588235;
    QTest::newRow("21.8 degrees above right: still right")
        << QPoint(150, 80) << 4 << -0.294118 << 0.735294;
    QTest::newRow("22.8 degrees above right: up-right")
        << QPoint(150, 79) << 3 << -0.308824 << 0.735294;
}

void TestDirectionHandler::heldKnobReportsEvery100Ms()
{
    QFETCH(QPoint, held);
    QFETCH(int, keyNum);
    QFETCH(double, y);
    QFETCH(double, z);
    QSignalSpy keys(pad, &DirectionHandler::keyNumchanged);
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, held);
    QTRY_VERIFY_WITH_TIMEOUT(refs.count() >= 2, 2000);
    QCOMPARE(keys.at(0).at(0).toInt(), keyNum);
    QCOMPARE(keys.at(1).at(0).toInt(), keyNum);
    for (int i = 0; i < 2; ++i) {
        const Report tick = report(refs, i);
        QVERIFY2(near(tick.y, y) && near(tick.z, z) && tick.first == (i == 0),
                 qPrintable(describe(tick)));
    }

    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, held);
    QCOMPARE(keys.last().at(0).toInt(), 8);
    const Report stop = report(refs, refs.count() - 1);
    QVERIFY2(near(stop.y, 0) && near(stop.z, 0) && !stop.first, qPrintable(describe(stop)));
    const int afterRelease = refs.count();
    QTest::qWait(250);
    QCOMPARE(refs.count(), afterRelease);
}

void TestDirectionHandler::draggedKnobFollowsTheMouse()
{
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    dragTo(pad, QPoint(100, 66));
    QTRY_VERIFY(refs.count() >= 1);
    const Report tick = report(refs, refs.count() - 1);
    QVERIFY2(near(tick.y, -0.5) && near(tick.z, 0), qPrintable(describe(tick)));
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(100, 66));
}

// Each move of a drag, with the window drawn after it, is what the next tick reports: the
// deflection never lags one event behind the mouse.
void TestDirectionHandler::everyMoveReachesTheNextReport()
{
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(134, 100));
    QTRY_VERIFY(refs.count() >= 1);
    // Straight up half way, right half way, down half way: rows of direction_pad_cases.py.
    const struct
    {
        QPoint at;
        double y;
        double z;
    } steps[] = {{{100, 66}, -0.5, 0.0},
                 {{134, 100}, 0.0, 0.5},
                 {{100, 134}, 0.5, 0.0},
                 {{100, 66}, -0.5, 0.0}};
    for (const auto& step : steps) {
        dragTo(pad, step.at);
        QCoreApplication::processEvents();
        const int before = refs.count();
        QTRY_VERIFY(refs.count() > before);
        const Report tick = report(refs, before);
        QVERIFY2(near(tick.y, step.y) && near(tick.z, step.z) && !tick.first,
                 qPrintable(describe(tick)));
    }
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(100, 66));
}

// The user presses the knob, holds it still a while, then drags: the drag is one movement
// whose first report carries the deflection, followed by one report per tick.
void TestDirectionHandler::slowDragFromTheCentreStartsAMovement()
{
    QSignalSpy keys(pad, &DirectionHandler::keyNumchanged);
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::qWait(250);  // two ticks with the knob at rest
    QCOMPARE(refs.count(), 0);
    QCOMPARE(keys.count(), 0);

    dragTo(pad, QPoint(100, 5));
    QTRY_VERIFY_WITH_TIMEOUT(refs.count() >= 3, 2000);
    for (int i = 0; i < 3; ++i) {
        const Report tick = report(refs, i);
        QVERIFY2(near(tick.y, -1.0) && near(tick.z, 0) && tick.first == (i == 0),
                 qPrintable(describe(tick)));
        QCOMPARE(keys.at(i).at(0).toInt(), 2);
    }
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));
    const Report stop = report(refs, refs.count() - 1);
    QVERIFY2(near(stop.y, 0) && near(stop.z, 0) && !stop.first, qPrintable(describe(stop)));
}

// Brought back to the centre while still held, the knob reports one stop and then rests; a
// drag after that is a new movement.
void TestDirectionHandler::knobBroughtBackToTheCentreEndsTheMovement()
{
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(199, 100));
    QTRY_VERIFY(refs.count() >= 1);
    dragTo(pad, QPoint(100, 100));
    QTRY_VERIFY(near(report(refs, refs.count() - 1).z, 0));
    const Report stop = report(refs, refs.count() - 1);
    QVERIFY2(near(stop.y, 0) && !stop.first, qPrintable(describe(stop)));
    const int stopped = refs.count();
    QTest::qWait(250);
    QCOMPARE(refs.count(), stopped);

    dragTo(pad, QPoint(100, 66));
    QTRY_VERIFY(refs.count() > stopped);
    const Report again = report(refs, stopped);
    QVERIFY2(near(again.y, -0.5) && near(again.z, 0) && again.first, qPrintable(describe(again)));
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(100, 66));
}

void TestDirectionHandler::arrowKeysPutTheKnobAtTheEdge_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::newRow("right") << int(Qt::Key_Right) << 0.0 << 1.0;
    QTest::newRow("left") << int(Qt::Key_Left) << 0.0 << -1.0;
    QTest::newRow("up") << int(Qt::Key_Up) << -1.0 << 0.0;
    QTest::newRow("down") << int(Qt::Key_Down) << 1.0 << 0.0;
}

void TestDirectionHandler::arrowKeysPutTheKnobAtTheEdge()
{
    QFETCH(int, key);
    QFETCH(double, y);
    QFETCH(double, z);
    QSignalSpy keys(pad, &DirectionHandler::keyNumchanged);
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    pad->dirCtrl(key);
    QCOMPARE(refs.count(), 1);
    const Report held = report(refs, 0);
    QVERIFY2(near(held.y, y) && near(held.z, z) && held.first, qPrintable(describe(held)));

    // A held key reports once: no timer runs.
    QTest::qWait(250);
    QCOMPARE(refs.count(), 1);

    pad->dirCtrl(0);
    QCOMPARE(refs.count(), 2);
    const Report stop = report(refs, 1);
    QVERIFY2(near(stop.y, 0) && near(stop.z, 0) && !stop.first, qPrintable(describe(stop)));
    QCOMPARE(keys.count(), 0);
}

void TestDirectionHandler::disabledPadIgnoresKeysAndMouse()
{
    pad->setWidgetState(false);
    QSignalSpy keys(pad, &DirectionHandler::keyNumchanged);
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    pad->dirCtrl(Qt::Key_Right);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(199, 100));
    QTest::qWait(250);
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(199, 100));
    QCOMPARE(keys.count(), 0);
    QCOMPARE(refs.count(), 0);
}

// The pad's radius comes from its images: 180 / 2 - 44 / 2 = 68 at the stored diameters, but
// 270 / 2 - 54 / 2 = 108 for images loaded at their own size. Half way to 68 is ratio 0.5.
void TestDirectionHandler::reEnabledPadKeepsItsDiameters()
{
    pad->setWidgetState(false);
    pad->setWidgetState(true);
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(134, 100));
    QTRY_VERIFY(refs.count() >= 1);
    const Report tick = report(refs, 0);
    QVERIFY2(near(tick.y, 0) && near(tick.z, 0.5), qPrintable(describe(tick)));
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(134, 100));
}

void TestDirectionHandler::disablingAHeldPadStopsIt_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("held by the mouse") << true;
    QTest::newRow("held by a key") << false;
}

void TestDirectionHandler::disablingAHeldPadStopsIt()
{
    QFETCH(bool, byMouse);
    QSignalSpy refs(pad, &DirectionHandler::ctrlRef);
    if (byMouse) {
        QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(199, 100));
        QTRY_VERIFY(refs.count() >= 1);
    } else {
        pad->dirCtrl(Qt::Key_Up);
    }
    QSignalSpy keys(pad, &DirectionHandler::keyNumchanged);
    const int before = refs.count();
    pad->setWidgetState(false);
    QCOMPARE(refs.count(), before + 1);
    const Report stop = report(refs, before);
    QVERIFY2(near(stop.y, 0) && near(stop.z, 0), qPrintable(describe(stop)));
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), 8);
    QTest::qWait(250);
    QCOMPARE(refs.count(), before + 1);
    if (byMouse)
        QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(199, 100));
}

void TestDirectionHandler::beforeTheFirstPaintAReportIsAStop()
{
    DirectionHandler hidden(QRect(0, 0, 200, 200), nullptr);
    QSignalSpy refs(&hidden, &DirectionHandler::ctrlRef);
    hidden.calCtrlRef();
    QCOMPARE(refs.count(), 1);
    const Report r = report(refs, 0);
    QVERIFY2(near(r.y, 0) && near(r.z, 0) && !r.first, qPrintable(describe(r)));
}

QTEST_MAIN(TestDirectionHandler)
#include "tst_directionhandler.moc"
