// Zoom slider, AI lock, gimbal reset and steering, and the three preset slots, read back from
// the simulated camera.
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "sim/camera/SimModel.h"
#include "sim/faults/SimFaults.h"

#include "comm/GlobalParams.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/widgets/DirectionHandler.h"

#include "ui_MainUserUi.h"

#include <QDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QtTest>

using namespace vexa::pc;
using test::MainWindowRig;
using test::uniqueSerial;

namespace {

// The camera stalls every SET_CUR on extension-unit selector `selector`: it refuses what the
// window sends there.
void refuseSets(sim::SimCamera& camera, int selector)
{
    camera.updateFaults([selector](sim::SimFaults& f) {
        f.transferFaults.append(sim::SimTransferFault::refusing(
            sim::SimTransferTarget::ExtensionUnit, selector, platform::UvcRequest::SetCur));
    });
}

// The rename dialog that opens next takes `name` and is accepted.
void answerRenameWith(const QString& name)
{
    QTimer::singleShot(50, [name] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QInputDialog*>(widget)) {
                dialog->setTextValue(name);
                dialog->accept();
            }
        }
    });
}

int rawZoomOf(const sim::SimCamera& camera, double ratio)
{
    const auto& m = camera.model();
    return m.zoomMin + qRound((m.zoomMax - m.zoomMin) * (ratio - 1.0));
}

// A window with one awake camera, current and past the zoom throttle.
struct OneCamera
{
    OneCamera(const QString& model = QStringLiteral("vuro"))
        : rig(MainWindowRig::instance())
        , cleared(rig.clear())
        , sn(uniqueSerial("CAM"))
        , camera(rig.attach(model, sn))
        , w(rig.window())
    {
        camera->setTimeScale(50.0);
        ok = cleared && rig.waitForBound(1);
        QTest::qWait(110);
    }

    QSharedPointer<UvcDevice> device() const { return rig.device(sn); }

    // Moves the gimbal (through the camera's own command) and waits until it is there.
    bool moveGimbal(int x, int y, int z)
    {
        device()->gimbalSetSpeedPosition(int16_t(x), int16_t(y), int16_t(z), 500, 500, 500);
        return QTest::qWaitFor(
            [&] {
                return !camera->gimbalMoving()
                       && camera->gimbalAttitude() == sim::SimAttitude{x, y, z};
            },
            10000);
    }

    MainWindowRig& rig;
    bool cleared;
    QString sn;
    std::shared_ptr<sim::SimCamera> camera;
    MainUserUi& w;
    bool ok = false;
};

// The window shown and its pad; the next tests find the pad released and the window hidden,
// whatever happens in between.
struct ShownPad
{
    // The top of the pad: a full deflection upwards.
    static constexpr QPoint kUp{100, 5};

    explicit ShownPad(MainUserUi& window)
        : w(window)
        , pad(window.directionHandler.data())
    {
        w.show();
        exposed = QTest::qWaitForWindowExposed(&w);
    }
    ~ShownPad()
    {
        QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, kUp);
        w.hide();
    }

    MainUserUi& w;
    DirectionHandler* pad;
    bool exposed = false;
};

}  // namespace

class TestMainControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpMainWindowEnvironment(); }
    // The window goes while the application object still exists.
    void cleanupTestCase() { MainWindowRig::instance().stop(); }

    void zoomReleaseSendsTheThrottledPosition();
    void zoomHandOver();
    void zoomHandOverStaysWithItsCamera();
    void aiLock();
    void aiLockTypes_data();
    void aiLockTypes();
    void refusedLockLeavesTheButton();
    void gimbalReset();
    void padPausesAiFollowing();
    void slowPadDragSteersTheCamera();
    void padMovementStaysWithItsCamera_data();
    void padMovementStaysWithItsCamera();
    void blockedWindowEndsThePadMovement();
    void gimbalReportAfterTheCount_data();
    void gimbalReportAfterTheCount();
    void addPresets();
    void presetOutOfRange_data();
    void presetOutOfRange();
    void renameUpdateDelete();
    void refusedPresetChangeKeepsTheSlot_data();
    void refusedPresetChangeKeepsTheSlot();
    void triggerMovesThere();
    void presetsLoadOnSelection();
    void failedPresetLoadClearsTheSlots();
    void presetRenameAcrossACameraSwitch();
    void addReportStaysWithItsCamera();
    void versionGate_data();
    void versionGate();
    void languageSwitch();
    void arrowReleaseAnywhereStopsThePad();
};

void TestMainControls::zoomReleaseSendsTheThrottledPosition()
{
    OneCamera c;
    QVERIFY(c.ok);
    QSlider* slider = c.w.ui->slZoom;
    slider->setValue(30);
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.3));
    // A second change within 100 ms is held back ...
    slider->setValue(60);
    QTest::qWait(30);
    QCOMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.3));
    QCOMPARE(c.w.ui->lbZoomValue->text(), QStringLiteral("1.6x"));
    // ... and the release sends the final position at once.
    c.w.on_slZoom_sliderReleased();
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.6));
    QCOMPARE(c.w.zoomIgnoreCount, -3);
}

void TestMainControls::zoomHandOver()
{
    OneCamera c;
    QVERIFY(c.ok);
    c.w.ui->slZoom->setValue(40);
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.4));
    c.w.onZoomFactorAction(true);
    // While a dialog owns the zoom, status never moves the slider.
    for (int i = 0; i < 4; ++i)
        c.rig.feedStatus(MainWindowRig::status(1, rawZoomOf(*c.camera, 1.9)));
    QCOMPARE(c.w.ui->slZoom->value(), 40);
    // The dialog changed the camera's zoom; giving it back restores the remembered ratio.
    c.device()->cameraSetZoomRatio(1.9, 100, 0);
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.9));
    c.w.onZoomFactorAction(false);
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.4));
    QCOMPARE(c.w.zoomIgnoreCount, -3);
}

// A dialog opened on one camera ends after another became current: the zoom remembered for
// the first is not sent to the second.
void TestMainControls::zoomHandOverStaysWithItsCamera()
{
    OneCamera c;
    QVERIFY(c.ok);
    c.w.ui->slZoom->setValue(40);
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.4));
    const QString otherSn = uniqueSerial("OTHER");
    const auto other = c.rig.attach(QStringLiteral("vuro"), otherSn);
    QVERIFY(c.rig.waitForBound(2));
    const int otherZoom = other->field(sim::SimField::Zoom);
    c.w.onZoomFactorAction(true);
    c.w.onDevSelectedChanged(c.rig.buttonOf(otherSn));
    QCOMPARE(c.w.camera.sn, otherSn);
    c.w.onZoomFactorAction(false);
    QTest::qWait(200);
    QCOMPARE(other->field(sim::SimField::Zoom), otherZoom);
}

void TestMainControls::aiLock()
{
    OneCamera c;
    QVERIFY(c.ok);
    test::forgetReports();
    c.w.ui->pbAiTracking->click();
    QTRY_COMPARE(c.camera->field(sim::SimField::AiTargetLock), 1);
    QCOMPARE(c.w.ui->pbAiTracking->text(), QStringLiteral("Tap Unlock"));
    c.w.ui->pbAiTracking->click();
    QTRY_COMPARE(c.camera->field(sim::SimField::AiTargetLock), 0);
    QCOMPARE(c.w.ui->pbAiTracking->text(), QStringLiteral("Tap Lock"));
    QTRY_COMPARE_WITH_TIMEOUT(test::actionReports(QStringLiteral("tracking_tapped")).size(), 2,
                              test::FakeCloud::kArrivalMs);
    const auto reports = test::actionReports(QStringLiteral("tracking_tapped"));
    QStringList data{reports.at(0).value("data").toString(),
                     reports.at(1).value("data").toString()};
    data.sort();
    QCOMPARE(data, (QStringList{"LOCK", "UNLOCK"}));
}

void TestMainControls::aiLockTypes_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("after");
    QTest::newRow("lock while unlocked") << "Tap Lock" << 1 << "Tap Unlock";
    QTest::newRow("lock while locked sends nothing") << "Tap Unlock" << 1 << "Tap Unlock";
    QTest::newRow("unlock while locked") << "Tap Unlock" << 0 << "Tap Lock";
    QTest::newRow("unlock while unlocked sends nothing") << "Tap Lock" << 0 << "Tap Lock";
    QTest::newRow("unknown type") << "Tap Lock" << 5 << "Tap Lock";
}

void TestMainControls::aiLockTypes()
{
    QFETCH(QString, shown);
    QFETCH(int, type);
    QFETCH(QString, after);
    OneCamera c;
    QVERIFY(c.ok);
    const int before = shown == QLatin1String("Tap Unlock") ? 1 : 0;
    c.camera->setField(sim::SimField::AiTargetLock, before);
    c.w.ui->pbAiTracking->setText(shown);
    const int framesBefore = c.camera->receivedRequests().size();
    QVERIFY(c.w.aiTracking(type));
    QCOMPARE(c.w.ui->pbAiTracking->text(), after);
    const int expected = after == QLatin1String("Tap Unlock") ? 1 : 0;
    QTRY_COMPARE(c.camera->field(sim::SimField::AiTargetLock), expected);
    if (after == shown) {
        QTest::qWait(50);
        QCOMPARE(c.camera->receivedRequests().size(), framesBefore);
    }
}

// The camera refuses the lock (its selector 3 stalls): the button keeps offering the lock, and
// no tap is reported.
void TestMainControls::refusedLockLeavesTheButton()
{
    OneCamera c;
    QVERIFY(c.ok);
    test::forgetReports();
    refuseSets(*c.camera, 3);
    c.w.ui->pbAiTracking->click();
    c.camera->clearFaults();
    QCOMPARE(c.w.ui->pbAiTracking->text(), QStringLiteral("Tap Lock"));
    QCOMPARE(c.camera->field(sim::SimField::AiTargetLock), 0);
    QTest::qWait(200);
    QVERIFY(test::actionReports(QStringLiteral("tracking_tapped")).isEmpty());
}

void TestMainControls::gimbalReset()
{
    OneCamera c;
    QVERIFY(c.ok);
    QVERIFY(c.moveGimbal(0, 1500, -2500));
    const sim::SimBootPosition boot = c.camera->bootPosition();
    test::forgetReports();
    c.w.ui->pbGimbalReset->click();
    // The boot position is kept in degrees; the attitude in hundredths.
    const sim::SimAttitude target{qRound(boot.x * 100), qRound(boot.y * 100), qRound(boot.z * 100)};
    QTRY_VERIFY_WITH_TIMEOUT(!c.camera->gimbalMoving() && c.camera->gimbalAttitude() == target,
                             10000);
    QTRY_COMPARE_WITH_TIMEOUT(test::actionReports(QStringLiteral("gimbal_reset")).size(), 1,
                              test::FakeCloud::kArrivalMs);
    QCOMPARE(
        test::actionReports(QStringLiteral("gimbal_reset")).first().value("trigger").toString(),
        QStringLiteral("MOUSE"));
}

void TestMainControls::padPausesAiFollowing()
{
    OneCamera c;
    QVERIFY(c.ok);
    c.camera->setField(sim::SimField::AiEnabled, 1);
    c.w.onGimbalCtrlRef(0.5, -1.0, true);
    QTRY_COMPARE(c.camera->field(sim::SimField::AiEnabled), 0);
    c.w.onGimbalCtrlRef(0.0, 0.0, false);
    QTRY_COMPARE(c.camera->field(sim::SimField::AiEnabled), 1);
    QCOMPARE(c.w.gimbalReportCount, 1);
    // A stop without a steer in progress resumes nothing and keeps the count.
    c.camera->setField(sim::SimField::AiEnabled, 0);
    c.w.onGimbalCtrlRef(0.0, 0.0, false);
    QTest::qWait(50);
    QCOMPARE(c.camera->field(sim::SimField::AiEnabled), 0);
    QCOMPARE(c.w.gimbalReportCount, 1);
}

// The user presses the pad's knob, holds it still, then drags it up and holds it there: the
// camera is steered up at full speed for as long as the knob is held, and stopped on release.
void TestMainControls::slowPadDragSteersTheCamera()
{
    OneCamera c;
    QVERIFY(c.ok);
    const ShownPad shown(c.w);
    QVERIFY(shown.exposed);
    c.camera->setField(sim::SimField::AiEnabled, 1);
    DirectionHandler* pad = shown.pad;
    const int before = test::speedRequests(*c.camera).size();
    const QPoint up = ShownPad::kUp;
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::qWait(250);  // two ticks of the pad with the knob at rest

    QMouseEvent drag(QEvent::MouseMove, up, pad->mapToGlobal(up), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(pad, &drag);
    // Full deflection times the default speed factor 30; up is the negative vertical speed.
    const auto steering = [&] {
        int count = 0;
        for (const auto& speed : test::speedRequests(*c.camera).mid(before))
            count += qAbs(speed.first + 30.0f) < 1e-3f && qAbs(speed.second) < 1e-3f ? 1 : 0;
        return count;
    };
    QTRY_VERIFY_WITH_TIMEOUT(steering() >= 3, 3000);
    QCOMPARE(c.camera->field(sim::SimField::AiEnabled), 0);

    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, up);
    QTRY_VERIFY(test::speedRequests(*c.camera).last() == qMakePair(0.0f, 0.0f));
    QTRY_COMPARE(c.camera->field(sim::SimField::AiEnabled), 1);
}

void TestMainControls::padMovementStaysWithItsCamera_data()
{
    QTest::addColumn<bool>("unplug");
    QTest::newRow("another camera selected") << false;
    QTest::newRow("the steered camera unplugged") << true;
}

// The user holds the pad on the Vuro and, still holding it, selects the Sela4K or pulls the Vuro
// out: the Vuro is stopped with AI following resumed, and the Sela4K never receives a steering
// command, neither while the pad is held on nor at its release. Read from the bus's trace.
void TestMainControls::padMovementStaysWithItsCamera()
{
    QFETCH(bool, unplug);
    OneCamera c;
    QVERIFY(c.ok);
    const QString otherSn = uniqueSerial("SIDE");
    const auto other = c.rig.attach(QStringLiteral("sela4k"), otherSn);
    QVERIFY(c.rig.waitForBound(2));
    QCOMPARE(c.w.camera.sn, c.sn);
    c.camera->setField(sim::SimField::AiEnabled, 1);
    other->setField(sim::SimField::AiEnabled, 1);
    const uint32_t steered = c.camera->locationId();
    const uint32_t bystander = other->locationId();
    const ShownPad shown(c.w);
    QVERIFY(shown.exposed);
    DirectionHandler* pad = shown.pad;
    const QPoint up = ShownPad::kUp;
    c.rig.fx.backend->bus().trace().clear();

    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, up);
    const auto speeds = [&](uint32_t loc) {
        int count = 0;
        for (const auto& command : test::steeringCommands(c.rig.fx, loc))
            count += command.speed && !command.isStop() ? 1 : 0;
        return count;
    };
    QTRY_VERIFY_WITH_TIMEOUT(speeds(steered) >= 3, 3000);
    QCOMPARE(c.camera->field(sim::SimField::AiEnabled), 0);

    if (unplug) {
        c.rig.detach(c.camera);
        QVERIFY(c.rig.waitForBound(1));
    } else {
        c.w.onDevSelectedChanged(c.rig.buttonOf(otherSn));
    }
    QCOMPARE(c.w.camera.sn, otherSn);
    if (!unplug) {
        // The movement ends as a release would, on its own camera.
        QTRY_VERIFY(!test::steeringCommands(c.rig.fx, steered).isEmpty()
                    && !test::steeringCommands(c.rig.fx, steered).last().speed
                    && test::steeringCommands(c.rig.fx, steered).last().aiOn);
        const auto toSteered = test::steeringCommands(c.rig.fx, steered);
        QVERIFY(toSteered.at(toSteered.size() - 2).isStop());
        QTRY_COMPARE(c.camera->field(sim::SimField::AiEnabled), 1);
    }
    // The mouse still holds on for several of the pad's ticks, then lets go.
    QTest::qWait(450);
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, up);
    QTest::qWait(150);
    QVERIFY2(test::steeringCommands(c.rig.fx, bystander).isEmpty(),
             qPrintable(QString::number(test::steeringCommands(c.rig.fx, bystander).size())));
    QCOMPARE(other->field(sim::SimField::AiEnabled), 1);
    if (!unplug) {
        const auto toSteered = test::steeringCommands(c.rig.fx, steered);
        QVERIFY(!toSteered.last().speed && toSteered.last().aiOn);
    }
    QVERIFY(!pad->held());
}

// A modal box that blocks the window while the pad is held swallows the mouse's release: the
// movement ends when the box comes up.
void TestMainControls::blockedWindowEndsThePadMovement()
{
    OneCamera c;
    QVERIFY(c.ok);
    c.camera->setField(sim::SimField::AiEnabled, 1);
    const ShownPad shown(c.w);
    QVERIFY(shown.exposed);
    DirectionHandler* pad = shown.pad;
    const int before = test::speedRequests(*c.camera).size();
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, ShownPad::kUp);
    QTRY_VERIFY(test::speedRequests(*c.camera).size() > before);
    QCOMPARE(c.camera->field(sim::SimField::AiEnabled), 0);

    QDialog box(&c.w);
    box.setModal(true);
    box.show();
    QTRY_VERIFY(!pad->held());
    QTRY_VERIFY(test::speedRequests(*c.camera).last() == qMakePair(0.0f, 0.0f));
    QTRY_COMPARE(c.camera->field(sim::SimField::AiEnabled), 1);
    const int stopped = test::speedRequests(*c.camera).size();
    QTest::qWait(300);
    QCOMPARE(test::speedRequests(*c.camera).size(), stopped);
}

void TestMainControls::gimbalReportAfterTheCount_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("mouse band") << 1 << "MOUSE";
    QTest::newRow("key band") << 31 << "KEY";
    QTest::newRow("remote band") << 61 << "REMOTE";
}

void TestMainControls::gimbalReportAfterTheCount()
{
    QFETCH(int, start);
    QFETCH(QString, trigger);
    OneCamera c;
    QVERIFY(c.ok);
    test::forgetReports();
    c.w.gimbalReportCount = start;
    for (int i = 0; i < 28; ++i)
        c.rig.feedStatus(MainWindowRig::status(1));
    QTest::qWait(100);
    QCOMPARE(test::actionReports(QStringLiteral("gimbal_control")).size(), 0);
    c.rig.feedStatus(MainWindowRig::status(1));
    QCOMPARE(c.w.gimbalReportCount, 0);
    QTRY_COMPARE_WITH_TIMEOUT(test::actionReports(QStringLiteral("gimbal_control")).size(), 1,
                              test::FakeCloud::kArrivalMs);
    QCOMPARE(
        test::actionReports(QStringLiteral("gimbal_control")).first().value("trigger").toString(),
        trigger);
}

void TestMainControls::addPresets()
{
    OneCamera c;
    QVERIFY(c.ok);
    QVERIFY(c.moveGimbal(10, -1200, 3400));
    c.w.ui->slZoom->setValue(50);
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.5));

    PresetPosition* second = c.w.presetBtnList.at(1);
    second->click();
    QVERIFY(second->used);
    QCOMPARE(second->text(), QStringLiteral("Preset Location 2"));
    const auto presets = c.camera->presets();
    QCOMPARE(presets.size(), 1);
    QCOMPARE(int(presets.first().id), 1);
    QCOMPARE(int(presets.first().y), -1200);
    QCOMPARE(int(presets.first().z), 3400);
    QCOMPARE(int(presets.first().zoom), 150);
    QCOMPARE(presets.first().name, QByteArray("Preset Location 2"));
    const GlobalParams::PrePosParam stored = GlobalParams::get().getPreposParam(c.sn, 1);
    QVERIFY(stored.used);
    QCOMPARE(stored.name, QStringLiteral("Preset Location 2"));
    QCOMPARE(int(stored.z), 3400);

    // Slot 0 takes the lowest free default name when its own is taken.
    second->name = QStringLiteral("Preset Location 1");
    QVERIFY(c.w.onPresetPositionAdd(0));
    QCOMPARE(c.w.presetBtnList.at(0)->text(), QStringLiteral("Preset Location 2"));
    QVERIFY(!c.w.onPresetPositionAdd(3));
}

void TestMainControls::presetOutOfRange_data()
{
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("pan");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    const QString tail = QString::fromUtf8(
        "\u00b0 and the preset addition is failed, which is beyond the recommended range. "
        "Please add a preset position within \u00b1130\u00b0 of the pan axis and \u00b160\u00b0 "
        "of the pitch axis.");
    QTest::newRow("at the limits") << 6000 << -12800 << true << QString();
    QTest::newRow("pitch beyond") << 6001 << 0 << false << "The current pitch axis is at 60" + tail;
    QTest::newRow("pan beyond") << 0 << 12801 << false << "The current pan axis is at 130" + tail;
}

void TestMainControls::presetOutOfRange()
{
    QFETCH(int, pitch);
    QFETCH(int, pan);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    OneCamera c;
    QVERIFY(c.ok);
    QVERIFY(c.moveGimbal(0, pitch, pan));
    test::BoxAnswerer answerer;
    QCOMPARE(c.w.onPresetPositionAdd(0), accepted);
    QCOMPARE(c.w.presetBtnList.at(0)->used, accepted);
    QCOMPARE(c.camera->presets().size(), accepted ? 1 : 0);
    QCOMPARE(answerer.texts(), accepted ? QStringList{} : QStringList{message});
}

void TestMainControls::renameUpdateDelete()
{
    OneCamera c;
    QVERIFY(c.ok);
    QVERIFY(c.moveGimbal(0, 100, 200));
    PresetPosition* slot = c.w.presetBtnList.at(0);
    slot->click();
    QCOMPARE(c.camera->presets().size(), 1);

    // Rename through the dialog.
    answerRenameWith(QStringLiteral("Desk"));
    slot->actionRename();
    QCOMPARE(slot->text(), QStringLiteral("Desk"));
    QCOMPARE(c.camera->presets().first().name, QByteArray("Desk"));
    QCOMPARE(GlobalParams::get().getPreposParam(c.sn, 0).name, QStringLiteral("Desk"));

    // Update takes the new attitude and keeps the name.
    QVERIFY(c.moveGimbal(0, -300, 900));
    slot->actionUpdate();
    QCOMPARE(int(c.camera->presets().first().z), 900);
    QCOMPARE(c.camera->presets().first().name, QByteArray("Desk"));

    slot->actionDelete();
    QVERIFY(!slot->used);
    QCOMPARE(slot->text(), QStringLiteral("Add"));
    QCOMPARE(c.camera->presets().size(), 0);
    QVERIFY(!GlobalParams::get().getPreposParam(c.sn, 0).used);
}

void TestMainControls::refusedPresetChangeKeepsTheSlot_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("add") << "add";
    QTest::newRow("rename") << "rename";
    QTest::newRow("update") << "update";
    QTest::newRow("delete") << "delete";
}

// The camera refuses the change (its preset selector 7 stalls): the slot shows what it held,
// the settings keep it, the user is told, and the camera keeps its own.
void TestMainControls::refusedPresetChangeKeepsTheSlot()
{
    QFETCH(QString, change);
    OneCamera c;
    QVERIFY(c.ok);
    QVERIFY(c.moveGimbal(0, 100, 200));
    PresetPosition* slot = c.w.presetBtnList.at(0);
    if (change != QLatin1String("add")) {
        slot->click();
        QVERIFY(slot->used);
    }
    QVERIFY(c.moveGimbal(0, -300, 900));
    const bool usedBefore = slot->used;
    const QString nameBefore = slot->name;
    const int zBefore = slot->z;
    const QString shown = slot->text();
    const auto onCamera = c.camera->presets();
    const GlobalParams::PrePosParam stored = GlobalParams::get().getPreposParam(c.sn, 0);
    refuseSets(*c.camera, 7);
    test::BoxAnswerer answerer;
    if (change == QLatin1String("add")) {
        slot->click();
    } else if (change == QLatin1String("rename")) {
        answerRenameWith(QStringLiteral("Desk"));
        slot->actionRename();
    } else if (change == QLatin1String("update")) {
        slot->actionUpdate();
    } else {
        slot->actionDelete();
    }
    c.camera->clearFaults();
    QTRY_COMPARE(answerer.texts(),
                 QStringList{QStringLiteral(
                     "The device did not answer. Please check its connection and try again.")});
    QCOMPARE(slot->text(), shown);
    QCOMPARE(slot->used, usedBefore);
    QCOMPARE(slot->name, nameBefore);
    QCOMPARE(int(slot->z), zBefore);
    QCOMPARE(c.camera->presets().size(), onCamera.size());
    const GlobalParams::PrePosParam after = GlobalParams::get().getPreposParam(c.sn, 0);
    QCOMPARE(after.used, stored.used);
    QCOMPARE(after.name, stored.name);
    QCOMPARE(int(after.z), int(stored.z));
}

void TestMainControls::triggerMovesThere()
{
    OneCamera c;
    QVERIFY(c.ok);
    QVERIFY(c.moveGimbal(0, 500, -1000));
    c.w.ui->slZoom->setValue(70);
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.7));
    c.w.presetBtnList.at(2)->click();
    QVERIFY(c.moveGimbal(0, 0, 0));
    c.w.ui->slZoom->setValue(0);
    c.w.on_slZoom_sliderReleased();
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.0));
    c.camera->setField(sim::SimField::AiTargetLock, 1);
    c.w.ui->pbAiTracking->setText(QStringLiteral("Tap Unlock"));

    QTest::qWait(110);
    c.w.presetBtnList.at(2)->click();
    // A lock is released first, then gimbal and zoom go to the preset.
    QTRY_COMPARE(c.camera->field(sim::SimField::AiTargetLock), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!c.camera->gimbalMoving()
                                 && c.camera->gimbalAttitude() == (sim::SimAttitude{0, 500, -1000}),
                             10000);
    QCOMPARE(c.w.ui->slZoom->value(), 70);
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.7));
}

void TestMainControls::presetsLoadOnSelection()
{
    OneCamera c(QStringLiteral("vuro4k"));
    QVERIFY(c.ok);
    c.w.ui->slZoom->setValue(50);
    QTRY_COMPARE(c.camera->field(sim::SimField::Zoom), rawZoomOf(*c.camera, 1.5));
    c.w.presetBtnList.at(1)->click();
    // A 4K camera in landscape stores the shown factor 2.5 as 250.
    QCOMPARE(int(c.camera->presets().first().zoom), 250);

    // Another camera becomes current: its empty slots replace the stored ones.
    const QString other = uniqueSerial("OTHER");
    c.rig.attach(QStringLiteral("vuro"), other);
    QVERIFY(c.rig.waitForBound(2));
    c.w.onDevSelectedChanged(c.rig.buttonOf(other));
    QVERIFY(!c.w.presetBtnList.at(1)->used);
    QCOMPARE(c.w.presetBtnList.at(1)->text(), QStringLiteral("Add"));

    // Back to the first: its slots are read from the camera again.
    c.w.onDevSelectedChanged(c.rig.buttonOf(c.sn));
    QVERIFY(!c.w.presetBtnList.at(0)->used);
    QCOMPARE(c.w.presetBtnList.at(0)->text(), QStringLiteral("Add"));
    QVERIFY(c.w.presetBtnList.at(1)->used);
    QCOMPARE(c.w.presetBtnList.at(1)->text(), QStringLiteral("Preset Location 2"));
    QCOMPARE(c.w.presetBtnList.at(1)->zoom, 1.5);
}

// A camera whose presets cannot be read shows empty slots, not the last camera's.
void TestMainControls::failedPresetLoadClearsTheSlots()
{
    OneCamera c;
    QVERIFY(c.ok);
    QVERIFY(c.moveGimbal(0, 100, 200));
    c.w.presetBtnList.at(0)->click();
    c.w.presetBtnList.at(2)->click();
    QCOMPARE(c.camera->presets().size(), 2);

    const QString other = uniqueSerial("NOREAD");
    const auto second = c.rig.attach(QStringLiteral("vuro"), other);
    QVERIFY(c.rig.waitForBound(2));
    second->updateFaults([](sim::SimFaults& f) {
        sim::SimTransferFault stall;
        stall.target.unit = sim::SimTransferTarget::ExtensionUnit;
        stall.target.selector = 7;
        stall.count = sim::SimCountedFault::always();
        f.transferFaults.append(stall);
    });
    c.w.onDevSelectedChanged(c.rig.buttonOf(other));
    QCOMPARE(c.w.camera.sn, other);
    for (const PresetPosition* slot : c.w.presetBtnList) {
        QVERIFY2(!slot->used, qPrintable(QString::number(slot->index)));
        QCOMPARE(slot->text(), QStringLiteral("Add"));
    }
    second->clearFaults();
}

// A preset rename dialog left open while another camera becomes current names nothing: the
// other camera's preset in that slot keeps its name, and so does the first camera's.
void TestMainControls::presetRenameAcrossACameraSwitch()
{
    OneCamera c;
    QVERIFY(c.ok);
    QVERIFY(c.moveGimbal(0, 100, 200));
    c.w.presetBtnList.at(0)->click();
    const QString other = uniqueSerial("SWITCH");
    const auto second = c.rig.attach(QStringLiteral("vuro"), other);
    QVERIFY(c.rig.waitForBound(2));
    c.w.onDevSelectedChanged(c.rig.buttonOf(other));
    c.w.presetBtnList.at(0)->click();
    QCOMPARE(second->presets().size(), 1);
    c.w.onDevSelectedChanged(c.rig.buttonOf(c.sn));
    QVERIFY(c.w.presetBtnList.at(0)->used);

    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        dialog->setTextValue(QStringLiteral("Wrong"));
        c.w.onDevSelectedChanged(c.rig.buttonOf(other));
        dialog->accept();
    });
    poll.start(10);
    c.w.presetBtnList.at(0)->actionRename();
    QCOMPARE(c.w.camera.sn, other);
    QTest::qWait(100);
    QCOMPARE(second->presets().first().name, QByteArray("Preset Location 1"));
    QCOMPARE(GlobalParams::get().getPreposParam(other, 0).name,
             QStringLiteral("Preset Location 1"));
    QCOMPARE(c.camera->presets().first().name, QByteArray("Preset Location 1"));
    QCOMPARE(c.w.presetBtnList.at(0)->text(), QStringLiteral("Preset Location 1"));
}

// The range box of a refused add runs its own loop; the add's report names the camera the add
// was made on, not the one current when the box is closed.
void TestMainControls::addReportStaysWithItsCamera()
{
    OneCamera c;
    QVERIFY(c.ok);
    QVERIFY(c.moveGimbal(0, 6001, 0));
    const QString other = uniqueSerial("REPORT");
    c.rig.attach(QStringLiteral("vuro"), other);
    QVERIFY(c.rig.waitForBound(2));
    test::forgetReports();
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* yes = widget->findChild<QPushButton*>(QStringLiteral("pbYes"));
            if (!widget->isVisible() || !yes || yes->window() != widget)
                continue;
            poll.stop();
            c.w.onDevSelectedChanged(c.rig.buttonOf(other));
            yes->click();
            return;
        }
    });
    poll.start(10);
    c.w.presetBtnList.at(0)->click();
    QCOMPARE(c.w.camera.sn, other);
    QTRY_COMPARE_WITH_TIMEOUT(test::actionReports(QStringLiteral("add_preset_position")).size(), 1,
                              test::FakeCloud::kArrivalMs);
    QCOMPARE(
        test::actionReports(QStringLiteral("add_preset_position")).first().value("sn").toString(),
        c.sn);
}

void TestMainControls::versionGate_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("below the minimum") << "1.0.2.0" << true;
    QTest::newRow("equal to the minimum") << "1.0.2.1" << false;
    QTest::newRow("parts compared as numbers") << "1.0.10.0" << false;
}

void TestMainControls::versionGate()
{
    QFETCH(QString, device);
    QFETCH(bool, blocked);
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    MainUserUi& w = rig.window();
    test::BoxAnswerer answerer;
    QCOMPARE(w.onPromptDevUpgrade(device, QStringLiteral("1.0.2.1"), QStringLiteral("1.0.5.1")),
             blocked);
    QCOMPARE(answerer.texts(),
             blocked ? QStringList{"Please upgrade to the v1.0.5.1 or higher for new features with "
                                   "your Vistrel."}
                     : QStringList{});
}

void TestMainControls::languageSwitch()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    MainUserUi& w = rig.window();
    w.onChangeLanguage(4);
    QCOMPARE(GlobalParams::get().language_type, 4);
    QTRY_COMPARE(w.ui->pbGimbalReset->geometry(), QRect(550, 157, 120, 26));
    QCOMPARE(w.devBtnList.first()->text(), QStringLiteral("None"));
    w.onChangeLanguage(7);
    QCOMPARE(GlobalParams::get().language_type, 7);
    QTRY_COMPARE(w.ui->pbGimbalReset->geometry(), QRect(570, 157, 100, 26));
    w.onChangeLanguage(5);
    QTRY_COMPARE(w.ui->pbGimbalReset->geometry(), QRect(550, 157, 120, 26));
    w.onChangeLanguage(0);
    QTRY_COMPARE(w.ui->pbGimbalReset->geometry(), QRect(570, 157, 100, 26));
    // The help button follows the end of the preset label's text.
    const QFontMetrics metrics(w.ui->lbPresetPosition->font());
    QCOMPARE(w.ui->pbPresetPositionHelp->x(),
             18 + metrics.horizontalAdvance(QStringLiteral("Preset Position")) + 4);
}

void TestMainControls::arrowReleaseAnywhereStopsThePad()
{
    OneCamera c;
    QVERIFY(c.ok);
    c.w.gimbalReportCount = -1;
    qApp->installEventFilter(&c.w);
    QWidget elsewhere;
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&elsewhere, &repeated);
    QCOMPARE(c.w.gimbalReportCount, -1);
    QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&elsewhere, &other);
    QCOMPARE(c.w.gimbalReportCount, -1);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&elsewhere, &release);
    QCOMPARE(c.w.gimbalReportCount, 31);
    qApp->removeEventFilter(&c.w);
}

QTEST_MAIN(TestMainControls)
#include "tst_maincontrols.moc"
