// Hot keys and remote-controller keys of the main window, pressed and released through the fake
// key grabber, read back as requests and settings of the simulated camera and as reports.
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "platform/fake/FakeKeyGrabber.h"
#include "sim/camera/SimModel.h"

#include "comm/GlobalParams.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"
#include "vistrel/settings/SystemSettingUi.h"

#include "ui_MainUserUi.h"

#include <QScopeGuard>
#include <QtTest>

using namespace vexa::pc;
using platform::FakeKeyGrabber;
using sim::SimField;
using test::MainWindowRig;
using test::speedRequests;
using test::uniqueSerial;

namespace {

// The remote controllers as the HID listing names them, (product id << 16) | vendor id.
constexpr uint32_t kRemoteType2 = (0x1017u << 16) | 0x3575u;
constexpr uint32_t kRemoteType3 = (0x1018u << 16) | 0x3575u;

// AI commands the keys end in (set << 12 | id as the camera receives them, id only here).
constexpr int kGimbalBootPosition = 0x03A;
// The pad's full deflection times the default gimbal speed factor.
constexpr float kFullSpeed = 30.0f;

enum Effect {
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    SelectDev,  // arg: button number 1..4
    ZoomIn,
    ZoomOut,
    ZoomMax,
    ZoomMin,
    GimbalReset,
    AiLock,
    GestureZoom,
    GestureTarget,
    Preset,  // arg: slot number 1..3
    SettingsToggle,
    SleepResume,
    PreviousDev,
    NextDev,
};

// The pad's speeds come from a sine and a cosine: equal to the table's within a rounding.
bool sameSpeeds(const QPair<float, float>& sent, float vertical, float horizontal)
{
    return qAbs(sent.first - vertical) < 1e-3f && qAbs(sent.second - horizontal) < 1e-3f;
}

int requestsOf(const sim::SimCamera& camera, int commandId)
{
    int count = 0;
    for (const sim::SimFrame& frame : camera.receivedRequests())
        count += frame.commandId() == commandId ? 1 : 0;
    return count;
}

}  // namespace

Q_DECLARE_METATYPE(Effect)

class TestMainKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void remoteType3IsGrabbedWithControlAlt();
    void everyRow_data();
    void everyRow();
    void zoomKeyRepeatsAreThrottled();
    void localShortcutsPressedOnTheWindow_data();
    void localShortcutsPressedOnTheWindow();
    void localPadKeysSteerUntilReleased();
    void globalModeSilencesTheLocalShortcuts();
    void keylessSlotsNeedNoAwakeCamera();
    void padStopIsSentWhileAsleep();
    void heldPadKeyStaysWithItsCamera();
    void heldZoomKeyStaysWithItsCamera();
    void cameraKeysWaitForARunningFlow();

private:
    MainUserUi& w() { return MainWindowRig::instance().window(); }
    void pressRow(quint32 key, quint32 modifiers);
    // The window shown and active, in shortcut mode `range`, without remote keys.
    bool activeWindowIn(int range);
    void checkEffect(Effect effect, int arg, const QString& source);
    void checkPad(float vertical, float horizontal, int band, quint32 key, quint32 modifiers);

    std::shared_ptr<FakeKeyGrabber> m_fake;
    std::shared_ptr<sim::SimCamera> m_first;
    std::shared_ptr<sim::SimCamera> m_second;
    QString m_firstSn;
    QString m_secondSn;
};

void TestMainKeys::initTestCase()
{
    m_fake = std::make_shared<FakeKeyGrabber>();
    platform::installKeyGrabber(m_fake);
    test::setUpMainWindowEnvironment();
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(rig.clear());
    m_firstSn = uniqueSerial("KEYA");
    m_secondSn = uniqueSerial("KEYB");
    m_first = rig.attach(QStringLiteral("vuro"), m_firstSn);
    QVERIFY(rig.waitForBound(1));
    m_second = rig.attach(QStringLiteral("vuro"), m_secondSn);
    QVERIFY(rig.waitForBound(2));
    m_first->setTimeScale(50.0);
    w().onDevSelectedChanged(rig.buttonOf(m_firstSn));
    // Three presets away from where the gimbal rests.
    for (int slot = 0; slot < 3; ++slot) {
        w().presetBtnList.at(slot)->click();
        QVERIFY(w().presetBtnList.at(slot)->used);
    }
    w().onShortcutRangeChanged(1);
}

void TestMainKeys::cleanupTestCase()
{
    w().onShortcutRangeChanged(0);
    w().onRemoteCtrlEnabled(false);
    MainWindowRig::instance().stop();
    platform::installKeyGrabber(nullptr);
}

// Each row starts from the first camera, awake and current, the slider at 50, no lock, the
// settings panel hidden and both remote key sets registered.
void TestMainKeys::init()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(m_first->setField(SimField::RunState, 1));
    w().onDevSelectedChanged(rig.buttonOf(m_firstSn));
    QTRY_VERIFY(w().camera.awake);
    QVERIFY(m_first->setField(SimField::AiTargetLock, 0));
    w().ui->pbAiTracking->setText(QStringLiteral("Tap Lock"));
    w().on_pbCameraCtrl_clicked();
    w().ui->slZoom->setValue(50);
    QTest::qWait(110);  // past every zoom throttle, this setting's too
    test::forgetReports();
}

void TestMainKeys::remoteType3IsGrabbedWithControlAlt()
{
    auto& hid = MainWindowRig::instance().fx.backend->simHidDevices();
    hid.setDevices({kRemoteType3});
    w().onRemoteCtrlEnabled(true);
    QCOMPARE(w().remoteCtrlType, 3);
    const quint32 ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const QSet<FakeKeyGrabber::Combination> grabs = m_fake->grabs();
    for (int key :
         {Qt::Key_F, Qt::Key_H, Qt::Key_0, Qt::Key_L, Qt::Key_Q, Qt::Key_E, Qt::Key_R, Qt::Key_Up,
          Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_T, Qt::Key_1, Qt::Key_2})
        QVERIFY2(grabs.contains({quint32(key), ctrlAlt}), qPrintable(QString::number(key, 16)));
    for (const FakeKeyGrabber::Combination& grab : grabs)
        QVERIFY2(!(grab.second & Qt::MetaModifier), "a combination grabbed with Super");
    w().onRemoteCtrlEnabled(false);
    hid.setDevices({});
}

void TestMainKeys::everyRow_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<int>("arg");

    const auto row = [](const char* set, const char* name, int key, int modifiers, Effect effect,
                        int arg = 0) {
        QTest::addRow("%s %s", set, name)
            << QString::fromLatin1(set) << key << modifiers << effect << arg;
    };
    const int alt = Qt::AltModifier;
    row("keyboard", "Alt+Up", Qt::Key_Up, alt, PadUp);
    row("keyboard", "Alt+Down", Qt::Key_Down, alt, PadDown);
    row("keyboard", "Alt+Left", Qt::Key_Left, alt, PadLeft);
    row("keyboard", "Alt+Right", Qt::Key_Right, alt, PadRight);
    row("keyboard", "Alt+1", Qt::Key_1, alt, SelectDev, 1);
    row("keyboard", "Alt+2", Qt::Key_2, alt, SelectDev, 2);
    row("keyboard", "Alt+3", Qt::Key_3, alt, SelectDev, 3);
    row("keyboard", "Alt+4", Qt::Key_4, alt, SelectDev, 4);
    row("keyboard", "Alt+I", Qt::Key_I, alt, ZoomIn);
    row("keyboard", "Alt+O", Qt::Key_O, alt, ZoomOut);
    row("keyboard", "Alt+J", Qt::Key_J, alt, ZoomMax);
    row("keyboard", "Alt+K", Qt::Key_K, alt, ZoomMin);
    row("keyboard", "Alt+R", Qt::Key_R, alt, GimbalReset);
    row("keyboard", "Alt+L", Qt::Key_L, alt, AiLock);
    row("keyboard", "Alt+H", Qt::Key_H, alt, GestureZoom);
    row("keyboard", "Alt+G", Qt::Key_G, alt, GestureTarget);
    row("keyboard", "Alt+Q", Qt::Key_Q, alt, Preset, 1);
    row("keyboard", "Alt+W", Qt::Key_W, alt, Preset, 2);
    row("keyboard", "Alt+E", Qt::Key_E, alt, Preset, 3);
    row("keyboard", "Alt+S", Qt::Key_S, alt, SettingsToggle);
    row("keyboard", "Alt+T", Qt::Key_T, alt, SleepResume);

    row("remote2", "I", Qt::Key_I, 0, ZoomIn);
    row("remote2", "O", Qt::Key_O, 0, ZoomOut);
    row("remote2", "R", Qt::Key_R, 0, GimbalReset);
    row("remote2", "T", Qt::Key_T, 0, AiLock);
    row("remote2", "1", Qt::Key_1, 0, Preset, 1);
    row("remote2", "2", Qt::Key_2, 0, Preset, 2);
    row("remote2", "3", Qt::Key_3, 0, Preset, 3);
    row("remote2", "W", Qt::Key_W, 0, PadUp);
    row("remote2", "Z", Qt::Key_Z, 0, PadUp);
    row("remote2", "S", Qt::Key_S, 0, PadDown);
    row("remote2", "A", Qt::Key_A, 0, PadLeft);
    row("remote2", "Q", Qt::Key_Q, 0, PadLeft);
    row("remote2", "D", Qt::Key_D, 0, PadRight);
    row("remote2", "L", Qt::Key_L, 0, SleepResume);
    row("remote2", "P", Qt::Key_P, 0, PreviousDev);
    row("remote2", "N", Qt::Key_N, 0, NextDev);

    const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    row("remote3", "Ctrl+Alt+F", Qt::Key_F, ctrlAlt, ZoomIn);
    row("remote3", "Ctrl+Alt+H", Qt::Key_H, ctrlAlt, ZoomOut);
    row("remote3", "Ctrl+Alt+0", Qt::Key_0, ctrlAlt, GimbalReset);
    row("remote3", "Ctrl+Alt+L", Qt::Key_L, ctrlAlt, AiLock);
    row("remote3", "Ctrl+Alt+Q", Qt::Key_Q, ctrlAlt, Preset, 1);
    row("remote3", "Ctrl+Alt+E", Qt::Key_E, ctrlAlt, Preset, 2);
    row("remote3", "Ctrl+Alt+R", Qt::Key_R, ctrlAlt, Preset, 3);
    row("remote3", "Ctrl+Alt+Up", Qt::Key_Up, ctrlAlt, PadUp);
    row("remote3", "Ctrl+Alt+Down", Qt::Key_Down, ctrlAlt, PadDown);
    row("remote3", "Ctrl+Alt+Left", Qt::Key_Left, ctrlAlt, PadLeft);
    row("remote3", "Ctrl+Alt+Right", Qt::Key_Right, ctrlAlt, PadRight);
    row("remote3", "Ctrl+Alt+T", Qt::Key_T, ctrlAlt, SleepResume);
    row("remote3", "Ctrl+Alt+1", Qt::Key_1, ctrlAlt, PreviousDev);
    row("remote3", "Ctrl+Alt+2", Qt::Key_2, ctrlAlt, NextDev);
}

void TestMainKeys::everyRow()
{
    QFETCH(QString, set);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Effect, effect);
    QFETCH(int, arg);

    // One remote controller at a time: the plain keys of type 2 would shadow the keyboard's.
    auto& hid = MainWindowRig::instance().fx.backend->simHidDevices();
    const bool remote = set != QLatin1String("keyboard");
    hid.setDevices(
        !remote ? QList<uint32_t>{}
                : QList<uint32_t>{set == QLatin1String("remote2") ? kRemoteType2 : kRemoteType3});
    w().onShortcutRangeChanged(remote ? 0 : 1);
    w().onRemoteCtrlEnabled(remote);
    QCOMPARE(w().remoteCtrlType, remote ? (set == QLatin1String("remote2") ? 2 : 3) : -1);

    const QString source = remote ? QStringLiteral("REMOTE") : QStringLiteral("KEY");
    const int band = remote ? 61 : 31;
    switch (effect) {
    case PadUp:
        return checkPad(-kFullSpeed, 0, band, quint32(key), quint32(modifiers));
    case PadDown:
        return checkPad(kFullSpeed, 0, band, quint32(key), quint32(modifiers));
    case PadLeft:
        return checkPad(0, -kFullSpeed, band, quint32(key), quint32(modifiers));
    case PadRight:
        return checkPad(0, kFullSpeed, band, quint32(key), quint32(modifiers));
    default:
        break;
    }
    if (effect == PreviousDev || (effect == SelectDev && arg == 1))
        w().onDevSelectedChanged(MainWindowRig::instance().buttonOf(m_secondSn));
    pressRow(quint32(key), quint32(modifiers));
    checkEffect(effect, arg, source);
}

bool TestMainKeys::activeWindowIn(int range)
{
    w().onRemoteCtrlEnabled(false);
    w().onShortcutRangeChanged(range);
    w().show();
    w().activateWindow();
    return QTest::qWaitForWindowActive(&w());
}

void TestMainKeys::pressRow(quint32 key, quint32 modifiers)
{
    m_fake->press(key, modifiers);
    m_fake->release(key, modifiers);
}

void TestMainKeys::checkPad(float vertical, float horizontal, int band, quint32 key,
                            quint32 modifiers)
{
    w().gimbalReportCount = -1;
    const int before = speedRequests(*m_first).size();
    m_fake->press(key, modifiers);
    QTRY_VERIFY(speedRequests(*m_first).size() > before);
    QVERIFY(sameSpeeds(speedRequests(*m_first).last(), vertical, horizontal));
    m_fake->release(key, modifiers);
    QTRY_VERIFY(sameSpeeds(speedRequests(*m_first).last(), 0, 0));
    QCOMPARE(w().gimbalReportCount, band);
}

void TestMainKeys::checkEffect(Effect effect, int arg, const QString& source)
{
    MainWindowRig& rig = MainWindowRig::instance();
    const auto trigger = [](const QString& action) {
        const auto reports = test::actionReports(action);
        return reports.isEmpty() ? QString() : reports.last().value("trigger").toString();
    };
    switch (effect) {
    case SelectDev: {
        // Two cameras: the third and fourth keys find no button and change nothing.
        const QString expected = arg == 1 ? m_firstSn : arg == 2 ? m_secondSn : m_firstSn;
        QTRY_COMPARE(w().camera.sn, expected);
        break;
    }
    case PreviousDev:
        QTRY_COMPARE(w().camera.sn, m_firstSn);
        break;
    case NextDev:
        QTRY_COMPARE(w().camera.sn, m_secondSn);
        break;
    case ZoomIn:
    case ZoomOut:
    case ZoomMax:
    case ZoomMin: {
        const int position = effect == ZoomIn    ? 60
                             : effect == ZoomOut ? 40
                             : effect == ZoomMax ? 100
                                                 : 0;
        QTRY_COMPARE(w().ui->slZoom->value(), position);
        const auto& m = m_first->model();
        QTRY_COMPARE(m_first->field(SimField::Zoom),
                     m.zoomMin + qRound((m.zoomMax - m.zoomMin) * position / 100.0));
        const int reportSource =
            effect == ZoomIn || effect == ZoomOut ? (source == QLatin1String("KEY") ? 1 : 2) : 1;
        QCOMPARE(w().zoomReportSource, reportSource);
        break;
    }
    case GimbalReset:
        QTRY_COMPARE(requestsOf(*m_first, kGimbalBootPosition) > 0, true);
        QTRY_COMPARE(trigger(QStringLiteral("gimbal_reset")), source);
        break;
    case AiLock:
        QTRY_COMPARE(m_first->field(SimField::AiTargetLock), 1);
        QTRY_COMPARE(trigger(QStringLiteral("tracking_tapped")), source);
        break;
    case GestureZoom:
    case GestureTarget:
        QTRY_COMPARE(trigger(effect == GestureZoom
                                 ? QStringLiteral("set_gesture_control_zooming_enabled")
                                 : QStringLiteral("set_gesture_control_target_lock_enabled")),
                     QStringLiteral("KEY"));
        break;
    case Preset: {
        QTRY_COMPARE(trigger(QStringLiteral("trigger_preset_position")), source);
        const auto reports = test::actionReports(QStringLiteral("trigger_preset_position"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().value("data").toVariant().toString(), QString::number(arg));
        break;
    }
    case SettingsToggle:
        QTRY_VERIFY(w().settingsPanel->panel()->isVisible());
        pressRow(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!w().settingsPanel->panel()->isVisible());
        break;
    case SleepResume:
        QTRY_COMPARE(m_first->field(SimField::RunState), 3);
        QVERIFY(!w().camera.awake);
        break;
    default:
        QFAIL("no check for this effect");
    }
    Q_UNUSED(rig);
}

// A held zoom key repeats; at most one step per 100 ms of either direction goes through.
void TestMainKeys::zoomKeyRepeatsAreThrottled()
{
    w().onShortcutRangeChanged(1);
    w().onRemoteCtrlEnabled(false);
    for (int i = 0; i < 3; ++i)
        m_fake->press(Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(w().ui->slZoom->value(), 60);
    QTest::qWait(50);
    QCOMPARE(w().ui->slZoom->value(), 60);
    QTest::qWait(110);
    m_fake->press(Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(w().ui->slZoom->value(), 70);
    // Zoom out is throttled apart from zoom in.
    m_fake->press(Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(w().ui->slZoom->value(), 60);
    m_fake->release(Qt::Key_I, Qt::AltModifier);
    m_fake->release(Qt::Key_O, Qt::AltModifier);
}

// The application shortcuts (shortcut_range 0, the setting's default) pressed on the active
// main window, as a keyboard sends them: each row does what its hot key does, reported as
// "KEY".
void TestMainKeys::localShortcutsPressedOnTheWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<int>("arg");
    QTest::newRow("Alt+2") << int(Qt::Key_2) << SelectDev << 2;
    QTest::newRow("Alt+I") << int(Qt::Key_I) << ZoomIn << 0;
    QTest::newRow("Alt+O") << int(Qt::Key_O) << ZoomOut << 0;
    QTest::newRow("Alt+J") << int(Qt::Key_J) << ZoomMax << 0;
    QTest::newRow("Alt+R") << int(Qt::Key_R) << GimbalReset << 0;
    QTest::newRow("Alt+L") << int(Qt::Key_L) << AiLock << 0;
    QTest::newRow("Alt+H") << int(Qt::Key_H) << GestureZoom << 0;
    QTest::newRow("Alt+W") << int(Qt::Key_W) << Preset << 2;
    QTest::newRow("Alt+T") << int(Qt::Key_T) << SleepResume << 0;
}

void TestMainKeys::localShortcutsPressedOnTheWindow()
{
    QFETCH(int, key);
    QFETCH(Effect, effect);
    QFETCH(int, arg);
    QVERIFY(activeWindowIn(0));
    QCOMPARE(GlobalParams::get().shortcut_range, 0);
    QTest::keyClick(&w(), Qt::Key(key), Qt::AltModifier);
    checkEffect(effect, arg, QStringLiteral("KEY"));
}

// Alt+arrow starts the pad; the arrow's release anywhere in the application stops it, with the
// keyboard's report band.
void TestMainKeys::localPadKeysSteerUntilReleased()
{
    QVERIFY(activeWindowIn(0));
    qApp->installEventFilter(&w());
    w().gimbalReportCount = -1;
    const int before = speedRequests(*m_first).size();
    QTest::keyPress(&w(), Qt::Key_Up, Qt::AltModifier);
    QTRY_VERIFY(speedRequests(*m_first).size() > before);
    QVERIFY(sameSpeeds(speedRequests(*m_first).last(), -kFullSpeed, 0));
    QTest::keyRelease(&w(), Qt::Key_Up, Qt::AltModifier);
    QTRY_VERIFY(sameSpeeds(speedRequests(*m_first).last(), 0, 0));
    QCOMPARE(w().gimbalReportCount, 31);
    qApp->removeEventFilter(&w());
}

// With global hot keys on, the same keys pressed on the window do nothing of their own: only
// the system-wide grab answers them.
void TestMainKeys::globalModeSilencesTheLocalShortcuts()
{
    QVERIFY(activeWindowIn(1));
    QTest::keyClick(&w(), Qt::Key_L, Qt::AltModifier);
    QTest::keyClick(&w(), Qt::Key_J, Qt::AltModifier);
    pressRow(Qt::Key_R, Qt::AltModifier);  // a grabbed key, as a sentinel that events went through
    QTRY_VERIFY_WITH_TIMEOUT(!test::actionReports(QStringLiteral("gimbal_reset")).isEmpty(),
                             test::FakeCloud::kArrivalMs);
    QCOMPARE(m_first->field(SimField::AiTargetLock), 0);
    QCOMPARE(w().ui->slZoom->value(), 50);
}

// The zoom-step and preset slots that no key table binds: they step and trigger without asking
// whether the camera is awake and without a key source, and the zoom steps share the keys'
// 100 ms throttle.
void TestMainKeys::keylessSlotsNeedNoAwakeCamera()
{
    MainWindowRig::instance().feedStatus(MainWindowRig::status(3));
    QVERIFY(!w().camera.awake);
    w().shortcutZoomIn();
    QCOMPARE(w().ui->slZoom->value(), 60);
    w().shortcutZoomIn();  // within 100 ms of the step before
    QCOMPARE(w().ui->slZoom->value(), 60);
    w().onShortcutRangeChanged(1);
    MainWindowRig::instance().feedStatus(MainWindowRig::status(1));
    QVERIFY(w().camera.awake);
    pressRow(Qt::Key_I, Qt::AltModifier);  // the key shares the slot's throttle
    QTest::qWait(30);
    QCOMPARE(w().ui->slZoom->value(), 60);
    QTest::qWait(110);
    w().shortcutZoomOut();
    QCOMPARE(w().ui->slZoom->value(), 50);

    MainWindowRig::instance().feedStatus(MainWindowRig::status(3));
    w().shortcutPreset3();
    QTRY_COMPARE_WITH_TIMEOUT(test::actionReports(QStringLiteral("trigger_preset_position")).size(),
                              1, test::FakeCloud::kArrivalMs);
    const QJsonObject report =
        test::actionReports(QStringLiteral("trigger_preset_position")).first();
    QCOMPARE(report.value("trigger").toString(), QStringLiteral("MOUSE"));
    QCOMPARE(report.value("data").toVariant().toString(), QStringLiteral("3"));
}

// The camera fell asleep while steered by a held key: the release still stops the gimbal.
void TestMainKeys::padStopIsSentWhileAsleep()
{
    w().onShortcutRangeChanged(1);
    w().onRemoteCtrlEnabled(false);
    const int before = speedRequests(*m_first).size();
    m_fake->press(Qt::Key_Left, Qt::AltModifier);
    QTRY_VERIFY(speedRequests(*m_first).size() > before);
    MainWindowRig::instance().feedStatus(MainWindowRig::status(3));
    QVERIFY(!w().camera.awake);
    m_fake->release(Qt::Key_Left, Qt::AltModifier);
    QTRY_VERIFY(sameSpeeds(speedRequests(*m_first).last(), 0, 0));
    QCOMPARE(w().gimbalReportCount, 31);
    // Starting a move is still gated.
    const int stopped = speedRequests(*m_first).size();
    m_fake->press(Qt::Key_Left, Qt::AltModifier);
    QTest::qWait(100);
    QCOMPARE(speedRequests(*m_first).size(), stopped);
    m_fake->release(Qt::Key_Left, Qt::AltModifier);
}

// Alt+Left held on the first camera, Alt+2 pressed meanwhile: the first camera is stopped with AI
// following resumed when the second becomes current, and the second receives no steering
// command, neither then nor at the arrow's release. Read from the bus's trace.
void TestMainKeys::heldPadKeyStaysWithItsCamera()
{
    MainWindowRig& rig = MainWindowRig::instance();
    w().onShortcutRangeChanged(1);
    w().onRemoteCtrlEnabled(false);
    QVERIFY(m_first->setField(SimField::AiEnabled, 1));
    QVERIFY(m_second->setField(SimField::AiEnabled, 1));
    rig.fx.backend->bus().trace().clear();
    m_fake->press(Qt::Key_Left, Qt::AltModifier);
    const uint32_t first = m_first->locationId();
    const uint32_t second = m_second->locationId();
    QTRY_VERIFY(!test::steeringCommands(rig.fx, first).isEmpty()
                && test::steeringCommands(rig.fx, first).last().speed);
    QCOMPARE(m_first->field(SimField::AiEnabled), 0);

    pressRow(Qt::Key_2, Qt::AltModifier);
    QTRY_COMPARE(w().camera.sn, m_secondSn);
    QTRY_VERIFY(!test::steeringCommands(rig.fx, first).last().speed
                && test::steeringCommands(rig.fx, first).last().aiOn);
    const auto toFirst = test::steeringCommands(rig.fx, first);
    QVERIFY(toFirst.at(toFirst.size() - 2).isStop());
    QTRY_COMPARE(m_first->field(SimField::AiEnabled), 1);

    m_fake->release(Qt::Key_Left, Qt::AltModifier);
    QTest::qWait(150);
    QVERIFY(test::steeringCommands(rig.fx, second).isEmpty());
    QCOMPARE(m_second->field(SimField::AiEnabled), 1);
    QCOMPARE(test::steeringCommands(rig.fx, first).size(), toFirst.size());
}

// A held Alt+I repeats. The second camera, selected while the key is still down, gets none of
// the repeats; a new press after the key-up zooms it.
void TestMainKeys::heldZoomKeyStaysWithItsCamera()
{
    MainWindowRig& rig = MainWindowRig::instance();
    QVERIFY(activeWindowIn(0));
    qApp->installEventFilter(&w());
    const auto removeFilter = qScopeGuard([this] { qApp->removeEventFilter(&w()); });
    const int firstZoom = m_first->field(SimField::Zoom);
    QTest::keyPress(&w(), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(m_first->field(SimField::Zoom) != firstZoom);

    w().onDevSelectedChanged(rig.buttonOf(m_secondSn));
    QTest::qWait(150);  // past the zoom throttle
    const int secondZoom = m_second->field(SimField::Zoom);
    const int shown = w().ui->slZoom->value();
    QTest::keyPress(&w(), Qt::Key_I, Qt::AltModifier);  // the key's repeat
    QTest::qWait(150);
    QCOMPARE(m_second->field(SimField::Zoom), secondZoom);
    QCOMPARE(w().ui->slZoom->value(), shown);

    QTest::keyRelease(&w(), Qt::Key_I, Qt::AltModifier);
    QTest::keyPress(&w(), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(m_second->field(SimField::Zoom) != secondZoom);
    QTest::keyRelease(&w(), Qt::Key_I, Qt::AltModifier);
}

// While a flow runs, keys that would take the window to another camera are refused; the same
// keys work once it has ended.
void TestMainKeys::cameraKeysWaitForARunningFlow()
{
    w().onShortcutRangeChanged(1);
    w().onRemoteCtrlEnabled(false);
    QString duringFlow;
    bool asked = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* no = widget->findChild<QPushButton*>(QStringLiteral("pbNo"));
            if (!widget->isVisible() || !no || !no->isVisible())
                continue;
            poll.stop();
            asked = true;
            pressRow(Qt::Key_2, Qt::AltModifier);
            pressRow(Qt::Key_N, Qt::NoModifier);
            QTest::qWait(150);
            duringFlow = w().camera.sn;
            no->click();
            return;
        }
    });
    poll.start(20);
    w().onRestoreFactorySetting();
    QVERIFY(asked);
    QCOMPARE(duringFlow, m_firstSn);
    pressRow(Qt::Key_2, Qt::AltModifier);
    QTRY_COMPARE(w().camera.sn, m_secondSn);
}

QTEST_MAIN(TestMainKeys)
#include "tst_mainkeys.moc"
