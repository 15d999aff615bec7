#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/cloud/FakeCloud.h"
#include "tests/vistrel/settings/PanelTestRig.h"

#include "cloud/CloudJobs.h"
#include "comm/GlobalParams.h"
#include "comm/MonotonicClock.h"
#include "sim/camera/SimField.h"
#include "sim/faults/SimFaults.h"
#include "uicomm/MsgInfoUi.h"
#include "vistrel/dialogs/GimbalCtrlPanel.h"
#include "vistrel/dialogs/ZoomCtrlPanel.h"
#include "vistrel/imagesettings/CamSettings.h"
#include "vistrel/settings/FeatureGates.h"
#include "vistrel/settings/ForMoreUi.h"
#include "vistrel/settings/Language.h"
#include "vistrel/settings/PopupAim.h"
#include "vistrel/settings/ScreenMode.h"
#include "vistrel/settings/SystemSettingUi.h"
#include "vistrel/settings/TrackingMode.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QWheelEvent>
#include <QtTest>

using namespace vexa::pc;
using sim::SimField;

Q_DECLARE_METATYPE(vexa::pc::sim::SimField)

namespace {

constexpr const char* kAppReportPath = "/vistrel/status/submit/";
constexpr const char* kDevInfoPath = "/dev/submit/";
constexpr const char* kDevStatusPath = "/dev/status/submit/";

// Sum over the rows of the form (49 px each, "More" 50 px) with a 1 px line between two rows.
constexpr int kRowsWithoutScreenMode = 13 * 49 + 50 + 13;
constexpr int kRowsWithScreenMode = kRowsWithoutScreenMode + 49 + 1;

// Its alpha channel: the shape of a picture, whatever its colour.
QImage shapeOf(const QIcon& icon)
{
    return icon.pixmap(18, 18).toImage().convertToFormat(QImage::Format_Alpha8);
}

QList<int> eventsOf(const QSignalSpy& spy)
{
    QList<int> events;
    for (const QList<QVariant>& call : spy)
        events.append(call.at(0).value<SystemSettingUi::SystemSettingEvent>());
    return events;
}

}  // namespace

// The system settings panel against simulated cameras and the fake cloud: binding, the rows
// following the camera, the commands it sends and their version gates, the switches and the
// events they emit, the firmware check, showing, hiding and closing.
class TestSystemSettingUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<SystemSettingUi::SystemSettingEvent>();
        test::setUpCloudTestEnvironment();
        m_cloud = std::make_unique<test::FakeCloud>();
        QVERIFY(m_cloud->isUp());
        m_rig = std::make_unique<test::PanelTestRig>();
    }

    void cleanupTestCase()
    {
        m_rig.reset();
        CloudJobs::waitForDone(-1);
    }

    void init()
    {
        QVERIFY(m_cloud->configure({}));
        m_cloud->becomeTheCloud();
        GlobalParams::get().shortcut_range = 0;
        GlobalParams::get().shortcut_ext = false;
        m_rig->mainWindow().camera.awake = true;
        m_rig->mainWindow().camera.is4KPortrait = false;
        m_panel = std::make_unique<SystemSettingUi>();
    }

    void cleanup()
    {
        m_panel.reset();
        m_rig->detachAll();
        CloudJobs::waitForDone(-1);
    }

    void startStateOfTheSwitches_data()
    {
        QTest::addColumn<int>("shortcutRange");
        QTest::addColumn<bool>("shortcutExt");
        QTest::addColumn<int>("firstClickEvent");
        QTest::addColumn<QString>("hotkeyMode");
        QTest::addColumn<QString>("remoteMode");
        QTest::newRow("local shortcuts") << 0 << false << 7 << "OFF"
                                         << "OFF";
        QTest::newRow("global hot keys") << 1 << false << 8 << "ON"
                                         << "OFF";
        QTest::newRow("remote controller") << 0 << true << 7 << "OFF"
                                           << "ON";
    }

    void startStateOfTheSwitches()
    {
        QFETCH(int, shortcutRange);
        QFETCH(bool, shortcutExt);
        QFETCH(int, firstClickEvent);
        QFETCH(QString, hotkeyMode);
        QFETCH(QString, remoteMode);
        m_panel.reset();
        CloudJobs::waitForDone(-1);
        QVERIFY(m_cloud->configure({}));
        GlobalParams::get().shortcut_range = shortcutRange;
        GlobalParams::get().shortcut_ext = shortcutExt;
        m_panel = std::make_unique<SystemSettingUi>();

        QTRY_COMPARE_WITH_TIMEOUT(m_cloud->requestsTo(kAppReportPath).size(), 1,
                                  test::FakeCloud::kArrivalMs);
        const QJsonObject report =
            QJsonDocument::fromJson(
                m_cloud->requestsTo(kAppReportPath).first().value("body").toString().toUtf8())
                .object();
        QCOMPARE(report.value("global_hotkey_mode").toString(), hotkeyMode);
        QCOMPARE(report.value("remote_controller_mode").toString(), remoteMode);
        QCOMPARE(report.value("preset_mode").toString(), QStringLiteral("ON"));

        QSignalSpy events(m_panel.get(), &SystemSettingUi::sendSettingEvent);
        button("pbGlobalHotkeys")->click();
        QCOMPARE(eventsOf(events), QList<int>{firstClickEvent});
        // The panel only reports the choice; the main window stores it.
        QCOMPARE(GlobalParams::get().shortcut_range, shortcutRange);
    }

    void globalHotkeysSwitchAlternates()
    {
        QSignalSpy events(m_panel.get(), &SystemSettingUi::sendSettingEvent);
        button("pbGlobalHotkeys")->click();
        m_panel->on_pbGlobalHotkeys_clicked();  // the main window's hot key
        button("pbGlobalHotkeys")->click();
        QCOMPARE(eventsOf(events), (QList<int>{7, 8, 7}));
    }

    void bindingWithoutCamera_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::newRow("no serial number") << QString();
        QTest::newRow("camera not connected") << QStringLiteral("NOSUCHCAMERA");
    }

    void bindingWithoutCamera()
    {
        QFETCH(QString, sn);
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        camera->setField(SimField::NoiseCancellation, 1);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QCOMPARE(label("lbFirmwareVersionValue")->text(), camera->firmwareVersion());
        QVERIFY(combo("cbDevAutoSleep")->isEnabled());

        m_panel->setCurrentUvcDevSn(sn, nullptr);
        QCOMPARE(label("lbFirmwareVersionValue")->text(), QStringLiteral("0.0.0.0"));
        QVERIFY(!combo("cbDevAutoSleep")->isEnabled());
        QVERIFY(button("pbFirmwareUpdate")->isHidden());
        QCOMPARE(row("wDevAutoSleep")->height(), 49);

        // The toggle states were cleared: back on the camera, awake, a click switches noise
        // reduction on although the camera had it on before.
        camera->setField(SimField::NoiseCancellation, 0);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        button("pbNoiseCancellation")->click();
        QCOMPARE(camera->field(SimField::NoiseCancellation), 1);
    }

    void rowsFollowTheStatus_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("sleepSeconds");
        QTest::addColumn<int>("noise");
        QTest::addColumn<int>("entry");  // -1: auto sleep off, the list keeps its entry
        // Each model reports in its own layout.
        for (const QString& model : test::PanelTestRig::models()) {
            const QByteArray m = model.toLatin1();
            QTest::addRow("%s 30 s", m.data()) << model << 30 << 1 << 0;
            QTest::addRow("%s 31 s", m.data()) << model << 31 << 0 << 1;
            QTest::addRow("%s 120 s", m.data()) << model << 120 << 1 << 1;
            QTest::addRow("%s 121 s", m.data()) << model << 121 << 0 << 2;
            QTest::addRow("%s off", m.data()) << model << 0 << 1 << -1;
            QTest::addRow("%s off, 10 min kept", m.data()) << model << -600 << 0 << -1;
        }
    }

    void rowsFollowTheStatus()
    {
        QFETCH(QString, model);
        QFETCH(int, sleepSeconds);
        QFETCH(int, noise);
        QFETCH(int, entry);
        const auto camera = m_rig->attach(model);
        QVERIFY(camera);
        camera->setField(SimField::SleepTime, sleepSeconds);
        camera->setField(SimField::NoiseCancellation, noise);
        combo("cbDevAutoSleep")->setCurrentIndex(1);

        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        if (entry < 0) {
            QCOMPARE(row("wDevAutoSleep")->height(), 49);
            QCOMPARE(combo("cbDevAutoSleep")->currentIndex(), 1);
        } else {
            QVERIFY(row("wDevAutoSleep")->height() > 49);
            QCOMPARE(combo("cbDevAutoSleep")->currentIndex(), entry);
            QVERIFY(combo("cbDevAutoSleep")->geometry().bottom() < row("wDevAutoSleep")->height());
        }
        // Nothing was sent to select the entry.
        QCOMPARE(camera->field(SimField::SleepTime), sleepSeconds);

        // The noise toggle believes the camera: a click switches to the other state.
        button("pbNoiseCancellation")->click();
        QCOMPARE(camera->field(SimField::NoiseCancellation), noise ? 0 : 1);
    }

    void runStateEnablesOrGreys_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("asleep");
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<bool>("enabled");
        for (const QString& model : test::PanelTestRig::models()) {
            const QByteArray m = model.toLatin1();
            QTest::addRow("%s awake", m.data()) << model << false << false << true;
            QTest::addRow("%s asleep", m.data()) << model << true << false << false;
            QTest::addRow("%s privacy", m.data()) << model << false << true << false;
        }
    }

    void runStateEnablesOrGreys()
    {
        QFETCH(QString, model);
        QFETCH(bool, asleep);
        QFETCH(bool, privacy);
        QFETCH(bool, enabled);
        const auto camera = m_rig->attach(model);
        QVERIFY(camera);
        if (asleep)
            camera->setField(SimField::RunState, 3);
        if (privacy)
            camera->setField(SimField::Privacy, 1);

        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QCOMPARE(combo("cbDevAutoSleep")->isEnabled(), enabled);
        // A greyed toggle does nothing even while the main window still thinks it awake.
        button("pbNoiseCancellation")->click();
        QCOMPARE(camera->field(SimField::NoiseCancellation), enabled ? 1 : 0);
        // The application's rows stay live.
        QSignalSpy events(m_panel.get(), &SystemSettingUi::sendSettingEvent);
        button("pbGlobalHotkeys")->click();
        QCOMPARE(events.size(), 1);
    }

    void bindingStampsTheCamera()
    {
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        const auto device = test::PanelTestRig::device(*camera);
        device->setStatusPollCount(-100000);
        m_rig->mainWindow().camera.lastCtrlTime = 0;
        const qint64 before = vexa::pc::MonotonicClock::nowMs();
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QVERIFY(device->statusPollCount() >= 0);
        QVERIFY(m_rig->mainWindow().camera.lastCtrlTime >= before);
        QVERIFY(m_rig->mainWindow().camera.lastCtrlTime <= vexa::pc::MonotonicClock::nowMs());
    }

    void screenModeRowFor4KCameras_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("screenMode");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("vuro") << "vuro" << 0 << false << "Landscape";
        QTest::newRow("vuro4k landscape") << "vuro4k" << 0 << true << "Landscape";
        QTest::newRow("vuro4k portrait") << "vuro4k" << 1 << true << "Portrait";
        QTest::newRow("sela") << "sela" << 1 << false << "Landscape";
        QTest::newRow("sela4k landscape") << "sela4k" << 0 << true << "Landscape";
        QTest::newRow("sela4k portrait") << "sela4k" << 1 << true << "Portrait";
    }

    void screenModeRowFor4KCameras()
    {
        QFETCH(QString, model);
        QFETCH(int, screenMode);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        const auto camera = m_rig->attach(model);
        QVERIFY(camera);
        camera->setField(SimField::ScreenMode, screenMode);
        m_panel->show();
        QCOMPARE(m_panel->maximumHeight(), kRowsWithoutScreenMode);

        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QCOMPARE(m_panel->is4K, shown);
        QCOMPARE(!row("wScreenMode")->isHidden(), shown);
        QCOMPARE(label("lbCurrScreenMode")->text(), text);
        QCOMPARE(m_panel->maximumHeight(), shown ? kRowsWithScreenMode : kRowsWithoutScreenMode);

        const auto other = m_rig->attach("vuro");
        QVERIFY(other);
        m_panel->setCurrentUvcDevSn(other->serial(), nullptr);
        QVERIFY(row("wScreenMode")->isHidden());
        QCOMPARE(m_panel->maximumHeight(), kRowsWithoutScreenMode);
    }

    void togglesSendTheirCommands_data()
    {
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<SimField>("field");
        QTest::newRow("noise reduction") << "pbNoiseCancellation" << SimField::NoiseCancellation;
        QTest::newRow("gesture target") << "pbGestureCtrlTarget" << SimField::GestureTarget;
        QTest::newRow("gesture zoom") << "pbGestureCtrlZoom" << SimField::GestureZoom;
    }

    void togglesSendTheirCommands()
    {
        QFETCH(QString, toggle);
        QFETCH(SimField, field);
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        const int before = camera->field(field);
        const auto device = test::PanelTestRig::device(*camera);
        device->setStatusPollCount(-100000);

        button(toggle)->click();
        QTRY_COMPARE(camera->field(field), before ? 0 : 1);
        QVERIFY(device->statusPollCount() >= 0);
        button(toggle)->click();
        QTRY_COMPARE(camera->field(field), before);
    }

    void refusedToggleKeepsItsState_data()
    {
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("selector");  // the extension-unit selector the camera refuses
        QTest::addColumn<SimField>("field");
        QTest::addColumn<QString>("action");  // its usage report; empty: it sends none
        QTest::newRow("noise reduction")
            << "pbNoiseCancellation"
            << "" << 6 << SimField::NoiseCancellation << "set_noise_cancellation_enabled";
        QTest::newRow("portrait mode") << "pbPortraitMode"
                                       << "" << 6 << SimField::PortraitMode << "";
        QTest::newRow("auto sleep") << "pbDevAutoSleep"
                                    << "" << 6 << SimField::SleepTime << "set_auto_sleep";
        QTest::newRow("gesture control, one switch") << "pbGestureCtrlTarget"
                                                     << "1.0.1.9" << 4 << SimField::GestureControl
                                                     << "set_gesture_control_target_lock_enabled";
    }

    // A switch the camera refused shows what it showed, reports nothing, and the camera keeps
    // its setting.
    void refusedToggleKeepsItsState()
    {
        QFETCH(QString, toggle);
        QFETCH(QString, firmware);
        QFETCH(int, selector);
        QFETCH(SimField, field);
        QFETCH(QString, action);
        const auto camera = m_rig->attach("vuro", firmware);
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        const int before = camera->field(field);
        const qint64 icon = button(toggle)->icon().cacheKey();
        const int autoSleepRow = row("wDevAutoSleep")->height();
        camera->updateFaults([selector](sim::SimFaults& f) {
            f.transferFaults.append(sim::SimTransferFault::refusing(
                sim::SimTransferTarget::ExtensionUnit, selector, platform::UvcRequest::SetCur));
        });
        QMetaObject::invokeMethod(m_panel.get(),
                                  qPrintable(QStringLiteral("on_%1_clicked").arg(toggle)));
        camera->clearFaults();
        QCOMPARE(button(toggle)->icon().cacheKey(), icon);
        QCOMPARE(row("wDevAutoSleep")->height(), autoSleepRow);
        QTest::qWait(200);
        QCOMPARE(camera->field(field), before);
        if (!action.isEmpty())
            QVERIFY(reportOf(action).isEmpty());
    }

    void refusedChoiceShowsTheCamerasOwn_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("tracking mode") << "tracking";
        QTest::newRow("gesture target") << "gesture";
    }

    // Tracking mode and the gesture switches travel as frames whose answer is not awaited: the
    // camera refuses them, and the AI status asked after them brings its own state back.
    void refusedChoiceShowsTheCamerasOwn()
    {
        QFETCH(QString, what);
        // AI commands as the camera's firmware names them: set 3, ids 0x090 and 0x091.
        constexpr uint16_t kGestureSwitch = 0x3090;
        constexpr uint16_t kTrackingMode = 0x3091;
        const bool tracking = what == QLatin1String("tracking");
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        const qint64 off = button("pbGestureCtrlTarget")->icon().cacheKey();
        camera->updateFaults([tracking](sim::SimFaults& f) {
            sim::SimCommandFailure refusal;
            refusal.command = tracking ? kTrackingMode : kGestureSwitch;
            refusal.count = sim::SimCountedFault::always();
            f.commandFailures.append(refusal);
        });
        if (tracking)
            emit topLevelOrChild<TrackingMode>()->trackingModeChanged(TrackingMode::TrackingMotion);
        else
            button("pbGestureCtrlTarget")->click();
        if (tracking)
            QTRY_COMPARE(label("lbCurrTrackingMode")->text(), QStringLiteral("Standard Mode"));
        else
            QTRY_COMPARE(button("pbGestureCtrlTarget")->icon().cacheKey(), off);
        camera->clearFaults();
        QCOMPARE(camera->field(tracking ? SimField::TrackMode : SimField::GestureTarget), 0);
    }

    void refusedScreenModeKeepsTheLabel()
    {
        const auto camera = m_rig->attach("vuro4k");
        QVERIFY(camera);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        camera->updateFaults([](sim::SimFaults& f) {
            f.transferFaults.append(sim::SimTransferFault::refusing(
                sim::SimTransferTarget::ExtensionUnit, 6, platform::UvcRequest::SetCur));
        });
        bool asked = false;
        answerBoxLater(true, &asked);
        auto* popup = topLevelOrChild<ScreenMode>();
        popup->setScreenModeType(1);  // the tick the click put there
        emit popup->screenModeChanged(1);
        camera->clearFaults();
        QVERIFY(asked);
        QCOMPARE(label("lbCurrScreenMode")->text(), QStringLiteral("Landscape"));
        QCOMPARE(camera->field(SimField::ScreenMode), 0);
        QTest::qWait(200);
        QVERIFY(reportOf("set_to_portrait_mode").isEmpty());
    }

    void portraitModeWithoutItsRow()
    {
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QVERIFY(row("wPortraitMode")->isHidden());
        m_panel->on_pbPortraitMode_clicked();
        QCOMPARE(camera->field(SimField::PortraitMode), 1);
    }

    void commandsWaitForAnAwakeCamera()
    {
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        m_rig->mainWindow().camera.awake = false;
        button("pbNoiseCancellation")->click();
        m_panel->on_pbGestureCtrlTarget_clicked();
        button("pbDevAutoSleep")->click();
        QTest::qWait(100);
        QCOMPARE(camera->field(SimField::NoiseCancellation), 0);
        QCOMPARE(camera->field(SimField::GestureTarget), 0);
        QCOMPARE(row("wDevAutoSleep")->height(), 49);
    }

    void gesturesOnOldAndNewFirmware_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("oneSwitch");
        QTest::newRow("vuro 1.0.1.9") << "vuro"
                                      << "1.0.1.9" << true;
        QTest::newRow("vuro 1.0.2.1") << "vuro"
                                      << "1.0.2.1" << false;
        QTest::newRow("vuro4k 1.0.1.9") << "vuro4k"
                                        << "1.0.1.9" << false;
    }

    void gesturesOnOldAndNewFirmware()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(bool, oneSwitch);
        const auto camera = m_rig->attach(model, firmware);
        QVERIFY(camera);
        QVERIFY(bind(*camera));

        button("pbGestureCtrlTarget")->click();
        if (oneSwitch) {
            QCOMPARE(camera->field(SimField::GestureControl), 1);
            // Both toggles went on: the zoom toggle's click now switches everything off.
            button("pbGestureCtrlZoom")->click();
            QCOMPARE(camera->field(SimField::GestureControl), 0);
        } else {
            QTRY_COMPARE(camera->field(SimField::GestureTarget), 1);
            QCOMPARE(camera->field(SimField::GestureZoom), 0);
            button("pbGestureCtrlZoom")->click();
            QTRY_COMPARE(camera->field(SimField::GestureZoom), 1);
            QCOMPARE(camera->field(SimField::GestureTarget), 1);
        }
    }

    void oldFirmwareFollowsTheGestureByte_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("targetAfterClick");
        // After the status says "on", a click on the target toggle switches it off; newer
        // firmware ignores the byte, so the click switches on.
        QTest::newRow("old firmware") << "1.0.2.0" << 0;
        QTest::newRow("newer firmware") << "1.0.2.1" << 1;
    }

    void oldFirmwareFollowsTheGestureByte()
    {
        QFETCH(QString, firmware);
        QFETCH(int, targetAfterClick);
        const auto camera = m_rig->attach("vuro", firmware);
        QVERIFY(camera);
        camera->setField(SimField::GestureControl, 1);
        QVERIFY(bind(*camera));
        m_panel->setGestureCtrlStateOld(1);
        button("pbGestureCtrlTarget")->click();
        if (targetAfterClick == 0)
            QCOMPARE(camera->field(SimField::GestureControl), 0);
        else
            QTRY_COMPARE(camera->field(SimField::GestureTarget), 1);
    }

    void versionGates_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<SimField>("field");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("noise 1.0.3.7")
            << "vuro"
            << "1.0.3.7"
            << "pbNoiseCancellation" << SimField::NoiseCancellation << false;
        QTest::newRow("noise 1.0.3.8")
            << "vuro"
            << "1.0.3.8"
            << "pbNoiseCancellation" << SimField::NoiseCancellation << true;
        QTest::newRow("noise 4K 1.2.3.0")
            << "vuro4k"
            << "1.2.3.0"
            << "pbNoiseCancellation" << SimField::NoiseCancellation << false;
        QTest::newRow("noise 4K 1.2.3.1")
            << "vuro4k"
            << "1.2.3.1"
            << "pbNoiseCancellation" << SimField::NoiseCancellation << true;
        QTest::newRow("auto sleep 1.0.3.7") << "vuro"
                                            << "1.0.3.7"
                                            << "pbDevAutoSleep" << SimField::SleepTime << false;
        QTest::newRow("auto sleep 4K 1.2.3.1") << "vuro4k"
                                               << "1.2.3.1"
                                               << "pbDevAutoSleep" << SimField::SleepTime << true;
        QTest::newRow("noise sela 1.0.3.7")
            << "sela"
            << "1.0.3.7"
            << "pbNoiseCancellation" << SimField::NoiseCancellation << false;
        QTest::newRow("auto sleep sela4k 1.2.3.0")
            << "sela4k"
            << "1.2.3.0"
            << "pbDevAutoSleep" << SimField::SleepTime << false;
        QTest::newRow("auto sleep sela4k 1.2.3.1")
            << "sela4k"
            << "1.2.3.1"
            << "pbDevAutoSleep" << SimField::SleepTime << true;
    }

    void versionGates()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, toggle);
        QFETCH(SimField, field);
        QFETCH(bool, allowed);
        const auto camera = m_rig->attach(model, firmware);
        QVERIFY(camera);
        camera->setField(SimField::SleepTime, -120);
        QVERIFY(bind(*camera));
        const int before = camera->field(field);
        bool asked = false;
        QString text;
        answerBoxLater(true, &asked, &text);
        button(toggle)->click();
        QCOMPARE(camera->field(field) != before, allowed);
        // A refused feature shows the main window's box asking for an upgrade.
        QCOMPARE(asked, !allowed);
        if (!allowed) {
            const QString recommended = model.endsWith("4k") ? "1.2.4.1" : "1.0.5.1";
            QCOMPARE(text, "Please upgrade to the v" + recommended
                               + " or higher for new features with your Vistrel.");
        }
    }

    void autoSleepToggle()
    {
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        camera->setField(SimField::SleepTime, 120);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QCOMPARE(combo("cbDevAutoSleep")->currentIndex(), 1);

        // Off keeps the interval, negated.
        button("pbDevAutoSleep")->click();
        QCOMPARE(camera->field(SimField::SleepTime), -120);
        QCOMPARE(row("wDevAutoSleep")->height(), 49);

        // On again from what the camera holds, whatever the list showed.
        camera->setField(SimField::SleepTime, -600);
        combo("cbDevAutoSleep")->setCurrentIndex(0);
        QCOMPARE(camera->field(SimField::SleepTime), -600);  // the list is live only while on
        button("pbDevAutoSleep")->click();
        QCOMPARE(combo("cbDevAutoSleep")->currentIndex(), 2);
        QCOMPARE(camera->field(SimField::SleepTime), 600);
        QVERIFY(row("wDevAutoSleep")->height() > 49);

        combo("cbDevAutoSleep")->setCurrentIndex(0);
        QCOMPARE(camera->field(SimField::SleepTime), 30);
    }

    void firmwareAnswer_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("buttonShown");
        QTest::addColumn<bool>("stored");
        QTest::newRow("newer firmware")
            << "vuro" << QJsonObject{{"version", "9.0.0.0"}} << true << true;
        QTest::newRow("newer firmware for 4K")
            << "vuro4k" << QJsonObject{{"version", "9.0.0.0"}} << true << true;
        QTest::newRow("up to date")
            << "vuro" << QJsonObject{{"version", "1.3.8.15"}} << false << true;
        QTest::newRow("older") << "vuro" << QJsonObject{{"version", "1.0.0.0"}} << false << true;
        QTest::newRow("empty") << "vuro" << QJsonObject{} << false << false;
        QTest::newRow("version not text")
            << "vuro" << QJsonObject{{"version", 9}} << false << false;
    }

    void firmwareAnswer()
    {
        QFETCH(QString, model);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, buttonShown);
        QFETCH(bool, stored);
        const auto camera = m_rig->attach(model, QStringLiteral("1.3.8.15"));
        QVERIFY(camera);
        QVERIFY(m_cloud->configure({"--fault", "query-silent"}));
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        const bool is4K = m_panel->is4K;
        QCOMPARE(is4K, model == "vuro4k");

        QVERIFY(QMetaObject::invokeMethod(m_panel.get(), "onFirmwareInfoFromServer",
                                          Qt::QueuedConnection, Q_ARG(QJsonObject, answer)));
        QCoreApplication::sendPostedEvents(m_panel.get(), QEvent::MetaCall);
        QCOMPARE(!button("pbFirmwareUpdate")->isHidden(), buttonShown);
        QCOMPARE((is4K ? m_panel->fwInfo4K : m_panel->fwInfo), stored ? answer : QJsonObject());
        QCOMPARE((is4K ? m_panel->fwInfo : m_panel->fwInfo4K), QJsonObject());
        const auto device = test::PanelTestRig::device(*camera);
        QCOMPARE(device->latestFwVersion(),
                 stored ? answer.value("version").toString() : QString());
    }

    void firmwareAnswerWithoutCamera()
    {
        m_panel->setCurrentUvcDevSn(QStringLiteral("NOSUCHCAMERA"), nullptr);
        m_panel->onFirmwareInfoFromServer(QJsonObject{{"version", "9.0.0.0"}});
        QVERIFY(button("pbFirmwareUpdate")->isHidden());
        QCOMPARE(m_panel->fwInfo, QJsonObject());
    }

    void bindingAsksTheCloudForFirmware()
    {
        QVERIFY(m_cloud->configure({"--offer", "version=9.9.9.9"}));
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QTRY_VERIFY(!button("pbFirmwareUpdate")->isHidden());
        QCOMPARE(m_panel->fwInfo.value("version").toString(), QStringLiteral("9.9.9.9"));
        QCOMPARE(test::PanelTestRig::device(*camera)->latestFwVersion(), QStringLiteral("9.9.9.9"));

        // Known now: the next binding asks no more.
        const int queries = m_cloud->requestsTo("/firmware/dev_query/").size();
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QVERIFY(!button("pbFirmwareUpdate")->isHidden());
        QTest::qWait(300);
        QCOMPARE(m_cloud->requestsTo("/firmware/dev_query/").size(), queries);

        QSignalSpy upgrade(m_panel.get(), &SystemSettingUi::firmwareUpgrade);
        button("pbFirmwareUpdate")->click();
        QCOMPARE(upgrade.size(), 1);
        // Greyed, the button is blocked.
        m_panel->setDevState(false);
        button("pbFirmwareUpdate")->click();
        QCOMPARE(upgrade.size(), 1);
    }

    void softwareUpdateButton()
    {
        QVERIFY(button("pbSoftwareUpdate")->isHidden());
        QCOMPARE(label("lbSoftwareVersionVaule")->text(), GlobalParams::getPcSoftwareVer());
        m_panel->enableSoftwareUpgrade(true);
        QVERIFY(!button("pbSoftwareUpdate")->isHidden());
        QSignalSpy upgrade(m_panel.get(), &SystemSettingUi::softwareUpgrade);
        m_panel->setDevState(false);  // not a camera row: stays live
        button("pbSoftwareUpdate")->click();
        QCOMPARE(upgrade.size(), 1);
        m_panel->enableSoftwareUpgrade(false);
        QVERIFY(button("pbSoftwareUpdate")->isHidden());
    }

    void deviceReportsOncePerCameraAndRun()
    {
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        camera->setField(SimField::AntiFlicker, 2);
        camera->setField(SimField::GestureTarget, 1);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(m_cloud->requestsTo(kDevStatusPath).size(), 1,
                                  test::FakeCloud::kArrivalMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_cloud->requestsTo(kDevInfoPath).size(), 1,
                                  test::FakeCloud::kArrivalMs);
        const QJsonObject status =
            QJsonDocument::fromJson(
                m_cloud->requestsTo(kDevStatusPath).first().value("body").toString().toUtf8())
                .object();
        QCOMPARE(status.value("hp_ts_mode").toString(), QStringLiteral("ON"));
        QCOMPARE(status.value("hp_zoom_mode").toString(), QStringLiteral("OFF"));
        QCOMPARE(status.value("anti_flicker_mode").toString(), QStringLiteral("60Hz"));
        QCOMPARE(status.value("sn").toString(), camera->serial());

        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QTest::qWait(300);
        QCOMPARE(m_cloud->requestsTo(kDevStatusPath).size(), 1);
        QCOMPARE(m_cloud->requestsTo(kDevInfoPath).size(), 1);
    }

    void oldFirmwareIsNotAskedForItsAiStatus()
    {
        const auto camera = m_rig->attach("vuro", "1.0.2.0");
        QVERIFY(camera);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        QTest::qWait(300);
        QCOMPARE(m_cloud->requestsTo(kDevStatusPath).size(), 0);
        QVERIFY(combo("cbDevAutoSleep")->isEnabled());
    }

    void aiStatusSetsTogglesAndTrackingMode_data()
    {
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QString>("text");
        QTest::newRow("landscape") << false << "Motion Mode";
        QTest::newRow("4K in portrait") << true << "Headroom Mode";
    }

    void aiStatusSetsTogglesAndTrackingMode()
    {
        QFETCH(bool, portrait);
        QFETCH(QString, text);
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        m_rig->mainWindow().camera.is4KPortrait = portrait;
        QVERIFY(QMetaObject::invokeMethod(m_panel.get(), "onAiStatusUpdate", Qt::QueuedConnection,
                                          Q_ARG(int, 1), Q_ARG(int, 0), Q_ARG(int, 2),
                                          Q_ARG(int, 1), Q_ARG(float, 1.5f)));
        QTRY_COMPARE(label("lbCurrTrackingMode")->text(), text);
        // Target on, zoom off: the clicks switch target off and zoom on.
        camera->setField(SimField::GestureTarget, 1);
        button("pbGestureCtrlTarget")->click();
        button("pbGestureCtrlZoom")->click();
        QTRY_COMPARE(camera->field(SimField::GestureTarget), 0);
        QTRY_COMPARE(camera->field(SimField::GestureZoom), 1);
    }

    void usageReports_data()
    {
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("data");
        QTest::newRow("noise reduction")
            << "pbNoiseCancellation" << 1 << "set_noise_cancellation_enabled"
            << "MOUSE"
            << "ON";
        QTest::newRow("gesture target by mouse")
            << "pbGestureCtrlTarget" << 0 << "set_gesture_control_target_lock_enabled"
            << "MOUSE"
            << "ON";
        QTest::newRow("gesture zoom by key")
            << "pbGestureCtrlZoom" << 1 << "set_gesture_control_zooming_enabled"
            << "KEY"
            << "ON";
        QTest::newRow("gesture target by remote")
            << "pbGestureCtrlTarget" << 2 << "set_gesture_control_target_lock_enabled"
            << "REMOTE"
            << "ON";
    }

    void usageReports()
    {
        QFETCH(QString, toggle);
        QFETCH(int, source);
        QFETCH(QString, action);
        QFETCH(QString, trigger);
        QFETCH(QString, data);
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        m_rig->mainWindow().actionSource = source;
        button(toggle)->click();
        m_rig->mainWindow().actionSource = 0;

        QJsonObject event;
        QTRY_VERIFY_WITH_TIMEOUT((event = reportOf(action), !event.isEmpty()),
                                 test::FakeCloud::kArrivalMs);
        QCOMPARE(event.value("sn").toString(), camera->serial());
        QCOMPARE(event.value("trigger").toString(), trigger);
        QCOMPARE(event.value("data").toString(), data);
    }

    void autoSleepReports()
    {
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        camera->setField(SimField::SleepTime, 120);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        button("pbDevAutoSleep")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!reportOf("set_auto_sleep").isEmpty(),
                                 test::FakeCloud::kArrivalMs);
        QCOMPARE(reportOf("set_auto_sleep").value("trigger").toString(), QStringLiteral("MOUSE"));
    }

    void trackingModeChoice_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("1.0.2.0: upgrade first") << "1.0.2.0" << false;
        QTest::newRow("1.0.2.1") << "1.0.2.1" << true;
    }

    void trackingModeChoice()
    {
        QFETCH(QString, firmware);
        QFETCH(bool, allowed);
        const auto camera = m_rig->attach("vuro", firmware);
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        auto* popup = topLevelOrChild<TrackingMode>();
        QVERIFY(popup);
        bool asked = false;
        if (!allowed)
            answerBoxLater(true, &asked);
        emit popup->trackingModeChanged(TrackingMode::TrackingMotion);
        QCOMPARE(asked, !allowed);
        if (allowed) {
            QTRY_COMPARE(camera->field(SimField::TrackMode), 2);
            QCOMPARE(label("lbCurrTrackingMode")->text(), QStringLiteral("Motion Mode"));
            QTRY_VERIFY_WITH_TIMEOUT(!reportOf("set_tracking_mode").isEmpty(),
                                     test::FakeCloud::kArrivalMs);
        } else {
            QCOMPARE(label("lbCurrTrackingMode")->text(), QStringLiteral("Standard Mode"));
            QTest::qWait(200);
            QCOMPARE(camera->field(SimField::TrackMode), 0);
            QVERIFY(reportOf("set_tracking_mode").isEmpty());
        }
    }

    void screenModeChoice_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("answer");  // -1: no question expected
        QTest::addColumn<int>("sentMode");
        QTest::addColumn<QString>("text");
        QTest::newRow("the mode on show") << 0 << -1 << 0 << "Landscape";
        QTest::newRow("portrait, answered No") << 1 << int(QMessageBox::No) << 0 << "Landscape";
        QTest::newRow("portrait, answered Yes") << 1 << int(QMessageBox::Yes) << 1 << "Portrait";
    }

    void screenModeChoice()
    {
        QFETCH(int, choice);
        QFETCH(int, answer);
        QFETCH(int, sentMode);
        QFETCH(QString, text);
        const auto camera = m_rig->attach("vuro4k");
        QVERIFY(camera);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        bool asked = false;
        if (answer >= 0)
            answerBoxLater(answer == QMessageBox::Yes, &asked);
        emit topLevelOrChild<ScreenMode>()->screenModeChanged(choice);
        QCOMPARE(asked, answer >= 0);
        QCOMPARE(label("lbCurrScreenMode")->text(), text);
        QCOMPARE(camera->field(SimField::ScreenMode), sentMode);
        QCOMPARE(topLevelOrChild<ScreenMode>()->getScreenModeType(), 0);
    }

    void remoteControllerNotice()
    {
        GlobalParams::get().remote_ctrl_tips = false;
        QSignalSpy events(m_panel.get(), &SystemSettingUi::sendSettingEvent);
        bool asked = false;
        answerBoxLater(false, &asked);
        button("pbRemoteCtrl")->click();
        QVERIFY(asked);
        QVERIFY(events.isEmpty());
        QVERIFY(GlobalParams::get().remote_ctrl_tips);

        // Shown once: the next click switches on at once, the one after off.
        button("pbRemoteCtrl")->click();
        button("pbRemoteCtrl")->click();
        QCOMPARE(eventsOf(events), (QList<int>{9, 10}));
    }

    void remoteControllerNoticeAccepted()
    {
        GlobalParams::get().remote_ctrl_tips = false;
        QSignalSpy events(m_panel.get(), &SystemSettingUi::sendSettingEvent);
        bool asked = false;
        answerBoxLater(true, &asked);
        button("pbRemoteCtrl")->click();
        QVERIFY(asked);
        QCOMPARE(eventsOf(events), QList<int>{9});
    }

    void popupsOpenBesideTheirRows()
    {
        m_panel->show();
        QWidget* popup = m_panel->languageUi;
        QVERIFY(popup);
        button("pbLanguage")->click();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->parentWidget(), row("wLanguage"));
        const QPoint rowRight = row("wLanguage")->mapToGlobal(QPoint(row("wLanguage")->width(), 0));
        QCOMPARE(popup->x(), rowRight.x() - 1 - 4);
        button("pbLanguage")->click();
        QVERIFY(!popup->isVisible());

        button("pbForMore")->click();
        QVERIFY(m_panel->forMoreUi->isVisible());
        m_panel->hideSecondMenu();
        QVERIFY(!m_panel->forMoreUi->isVisible());

        // Without an awake camera the camera popups stay shut.
        m_rig->mainWindow().camera.awake = false;
        m_panel->setDevState(true);
        button("pbTrackingMode")->click();
        QVERIFY(!topLevelOrChild<TrackingMode>()->isVisible());
    }

    void leavingARowTowardsItsPopupKeepsIt_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("kept");
        QTest::newRow("into the popup") << "into" << true;
        QTest::newRow("towards its lowest entry") << "towards" << true;
        QTest::newRow("away from it") << "away" << false;
    }

    // The popup stays open while the pointer heads for it, wherever it left the row.
    void leavingARowTowardsItsPopupKeepsIt()
    {
        QFETCH(QString, way);
        QFETCH(bool, kept);
        m_panel->show();
        QWidget* wLanguage = row("wLanguage");
        button("pbLanguage")->click();
        QWidget* popup = m_panel->languageUi;
        QVERIFY(popup->isVisible());
        const QPoint last(wLanguage->rect().width() / 3, wLanguage->rect().bottom());
        const QPoint apex = wLanguage->mapToGlobal(last);
        const QRect frame = popup->frameGeometry();
        QVERIFY(!frame.contains(apex));
        const QPoint lowest = frame.bottomLeft() + QPoint(frame.width() / 2, -20);
        if (way == QLatin1String("into"))
            QCursor::setPos(frame.center());
        else if (way == QLatin1String("towards"))
            QCursor::setPos(apex + (lowest - apex) / 3);
        else
            QCursor::setPos(apex - (frame.center() - apex) / 3);
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), last);
        QCoreApplication::sendEvent(wLanguage, &leave);
        QCOMPARE(popup->isVisible(), kept);
    }

    // At the screen's edge a popup is pushed over the panel, below its row's right part: the
    // pointer's way from the row to the popup's lower entries crosses the next row. The popup
    // stays open on the way, and the row crossed opens nothing; a pointer that rests on that
    // row, away from the way, hands over to it.
    void crossingARowOnTheWayKeepsThePopup_data()
    {
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("goes on into the popup") << true;
        QTest::newRow("rests on the row crossed") << false;
    }

    void crossingARowOnTheWayKeepsThePopup()
    {
        QFETCH(bool, goesOn);
        m_panel->show();
        QWidget* from = row("wLanguage");
        QWidget* crossed = row("wMore");
        button("pbLanguage")->click();
        QWidget* popup = m_panel->languageUi;
        QVERIFY(popup->isVisible());
        // The popup as the screen's edge places it: over the rows, below the one it belongs to.
        const QPoint fromBottomLeft = from->mapToGlobal(from->rect().bottomLeft());
        popup->move(fromBottomLeft + QPoint(from->width() / 2, crossed->height() + 20));
        const QRect frame = popup->frameGeometry();
        const QPoint last(from->width() / 4, from->height() - 1);
        const QPoint apex = from->mapToGlobal(last);

        // Leaving towards the popup's lower entries: down and to the right.
        const QPoint target = frame.topLeft() + QPoint(frame.width() / 2, frame.height() - 20);
        const QPoint step = apex + (target - apex) / 8;
        QCursor::setPos(step);
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), last);
        QCoreApplication::sendEvent(from, &leave);
        QVERIFY(popup->isVisible());
        // The next row is crossed on the way.
        const QPoint onCrossed = apex + (target - apex) / 4;
        QCursor::setPos(onCrossed);
        crossed->setAttribute(Qt::WA_UnderMouse, true);
        QHoverEvent enter(QEvent::HoverEnter, QPointF(crossed->mapFromGlobal(onCrossed)),
                          QPointF(-1, -1));
        QCoreApplication::sendEvent(crossed, &enter);
        QVERIFY(popup->isVisible());
        QWidget* crossedPopup = m_panel->forMoreUi;
        if (goesOn) {
            // Moved on faster than the pointer is looked at: it never rests.
            for (int i = 6; i <= 24; ++i) {
                QCursor::setPos(apex + (target - apex) * i / 24);
                QTest::qWait(PopupAim::kCheckMs / 3);
            }
            crossed->setAttribute(Qt::WA_UnderMouse, false);
            QTest::qWait(3 * PopupAim::kCheckMs);
            QVERIFY(popup->isVisible());
            QVERIFY(!crossedPopup->isVisible());
            return;
        }
        // Resting on the row crossed: it takes over once its own delay has passed.
        QTRY_VERIFY(!popup->isVisible());
        QTRY_VERIFY(crossedPopup->isVisible());
        crossed->setAttribute(Qt::WA_UnderMouse, false);
    }

    void scrollingClosesThePopups()
    {
        m_panel->setMaximumHeight(300);
        m_panel->resize(m_panel->width(), 300);
        m_panel->show();
        auto* bar = m_panel->findChild<QScrollArea*>("scrollArea")->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        button("pbLanguage")->click();
        QVERIFY(m_panel->languageUi->isVisible());
        bar->setValue(bar->maximum());
        QVERIFY(!m_panel->languageUi->isVisible());
    }

    void hoveringARowOpensItsPopupLater_data()
    {
        QTest::addColumn<bool>("stillUnderMouse");
        QTest::newRow("mouse stays") << true;
        QTest::newRow("mouse gone") << false;
    }

    void hoveringARowOpensItsPopupLater()
    {
        QFETCH(bool, stillUnderMouse);
        m_panel->show();
        QWidget* wMore = row("wMore");
        QHoverEvent enter(QEvent::HoverEnter, QPointF(20, 20), QPointF(-1, -1));
        QCoreApplication::sendEvent(wMore, &enter);
        QVERIFY(!m_panel->forMoreUi->isVisible());
        wMore->setAttribute(Qt::WA_UnderMouse, stillUnderMouse);
        QTest::qWait(400);  // past the hover delay: a row the mouse left opens nothing
        QTRY_COMPARE(m_panel->forMoreUi->isVisible(), stillUnderMouse);
    }

    void otherRowsAndScrollingHidePopups_data()
    {
        QTest::addColumn<QString>("rowName");
        QTest::newRow("hot keys row") << "wGlobalHotkeys";
        QTest::newRow("initial position row") << "wInitPosition";
        QTest::newRow("scrolling") << QString();
    }

    void otherRowsAndScrollingHidePopups()
    {
        QFETCH(QString, rowName);
        m_panel->show();
        button("pbLanguage")->click();
        QVERIFY(m_panel->languageUi->isVisible());
        if (rowName.isEmpty()) {
            QWidget* viewport = m_panel->findChild<QScrollArea*>("scrollArea")->viewport();
            QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPoint(10, 10)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(viewport, &wheel);
        } else {
            QHoverEvent enter(QEvent::HoverEnter, QPointF(20, 20), QPointF(-1, -1));
            QCoreApplication::sendEvent(row(rowName), &enter);
        }
        QVERIFY(!m_panel->languageUi->isVisible());
    }

    void showHideAndClose()
    {
        QSignalSpy events(m_panel.get(), &SystemSettingUi::sendSettingEvent);
        m_panel->show();
        QVERIFY(m_panel->isVisible());
        QCOMPARE(m_panel->maximumHeight(), kRowsWithoutScreenMode);

        QVERIFY(!m_panel->close());  // the close is ignored: the window survives
        QVERIFY(!m_panel->isVisible());
        QCOMPARE(eventsOf(events), QList<int>{SystemSettingUi::SettingClosed});

        m_panel->show();
        QVERIFY(m_panel->isVisible());
        m_panel->hide();
        QVERIFY(!m_panel->isVisible());
        QCOMPARE(events.size(), 1);
    }

    void everySecondLanguageChangeIsActedOn()
    {
        // The count is process-wide: find the phase first.
        auto* value = label("lbCurrLanguage");
        const auto acted = [&] {
            value->setText(QStringLiteral("marker"));
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(m_panel.get(), &change);
            return value->text() != QStringLiteral("marker");
        };
        if (!acted())
            QVERIFY(acted());
        QVERIFY(!acted());
        QVERIFY(acted());
        QVERIFY(!acted());
        QCOMPARE(value->text(), QStringLiteral("marker"));
    }

    void languageChangeRebindsTheCamera()
    {
        const auto camera = m_rig->attach("vuro4k");
        QVERIFY(camera);
        m_panel->setCurrentUvcDevSn(camera->serial(), nullptr);
        camera->setField(SimField::ScreenMode, 1);
        for (int i = 0; i < 2; ++i) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(m_panel.get(), &change);
        }
        QCOMPARE(label("lbCurrScreenMode")->text(), QStringLiteral("Portrait"));
        QCOMPARE(m_panel->windowTitle(), QStringLiteral("System Setting"));
    }

    // ---- The dialogs of the rows

    void initialPositionRowOpensItsDialog_data() { oneRowPerModel(); }

    void initialPositionRowOpensItsDialog()
    {
        QFETCH(QString, model);
        const auto camera = m_rig->attach(model);
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        m_panel->show();
        GimbalCtrlPanel* dialog = m_panel->dialogs().initPosition();
        QVERIFY(dialog && !dialog->parent());
        bool shown = false;
        QString sn;
        runInDialog(
            dialog,
            [&] {
                shown = dialog->isVisible();
                sn = dialog->curDevSn;
            },
            "pbInitPosCancel");
        button("pbInitPosition")->click();
        QVERIFY(shown);
        QCOMPARE(sn, camera->serial());
        QVERIFY(!dialog->isVisible());
    }

    void gatedRowsAskForAnUpgrade_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("recommended");  // empty: no gate
        QTest::newRow("initial position 1.0.3.0") << "vuro"
                                                  << "1.0.3.0"
                                                  << "pbInitPosition"
                                                  << "1.0.5.1";
        QTest::newRow("initial position 1.0.3.1") << "vuro"
                                                  << "1.0.3.1"
                                                  << "pbInitPosition"
                                                  << "";
        QTest::newRow("initial position 4K 1.0.0.1") << "vuro4k"
                                                     << "1.0.0.1"
                                                     << "pbInitPosition"
                                                     << "";
        QTest::newRow("zoom factor sela 1.0.3.0") << "sela"
                                                  << "1.0.3.0"
                                                  << "pbGestureCtrlZoomFactor"
                                                  << "1.0.5.1";
        QTest::newRow("zoom factor sela4k 1.0.0.1") << "sela4k"
                                                    << "1.0.0.1"
                                                    << "pbGestureCtrlZoomFactor"
                                                    << "";
        QTest::newRow("camera settings 1.0.5.0") << "vuro"
                                                 << "1.0.5.0"
                                                 << "pbCameraSettings"
                                                 << "1.0.5.1";
        QTest::newRow("camera settings 1.0.5.1") << "vuro"
                                                 << "1.0.5.1"
                                                 << "pbCameraSettings"
                                                 << "";
        QTest::newRow("camera settings 4K 1.2.4.0") << "sela4k"
                                                    << "1.2.4.0"
                                                    << "pbCameraSettings"
                                                    << "1.2.4.1";
    }

    void gatedRowsAskForAnUpgrade()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, row);
        QFETCH(QString, recommended);
        const auto camera = m_rig->attach(model, firmware);
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        bool asked = false;
        QString text;
        answerBoxLater(true, &asked, &text);
        bool opened = false;
        QTimer::singleShot(50, m_panel.get(), [&] {
            for (QWidget* dialog : dialogs()) {
                if (dialog->isVisible()) {
                    opened = true;
                    dialog->close();
                }
            }
        });
        button(row)->click();
        QCOMPARE(asked, !recommended.isEmpty());
        QCOMPARE(opened, recommended.isEmpty());
        if (asked) {
            QCOMPARE(text, "Please upgrade to the v" + recommended
                               + " or higher for new features with your Vistrel.");
        }
    }

    void zoomFactorRowPreviewsTheStoredFactor_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("screenMode");
        QTest::addColumn<int>("factor");    // thousandths, as the camera keeps it
        QTest::addColumn<int>("position");  // of the dialog's slider
        QTest::addColumn<int>("zoom");      // raw zoom previewed on the camera
        QTest::newRow("4K portrait 3.0") << "vuro4k" << 1 << 3000 << 100 << 400;
        QTest::newRow("4K portrait 2.0") << "vuro4k" << 1 << 2000 << 50 << 250;
        QTest::newRow("4K landscape 4.0") << "vuro4k" << 0 << 4000 << 100 << 400;
        QTest::newRow("4K landscape 2.5") << "vuro4k" << 0 << 2500 << 50 << 250;
        QTest::newRow("vuro 2.7") << "vuro" << 0 << 2700 << 100 << 200;
        QTest::newRow("vuro below 1") << "vuro" << 0 << 500 << 0 << 100;
        QTest::newRow("sela 1.5") << "sela" << 0 << 1500 << 50 << 150;
        QTest::newRow("sela4k portrait 2.0") << "sela4k" << 1 << 2000 << 50 << 250;
        // The ratio 1.333 is previewed as it is; the dialog's slider stands at its nearest step
        // without previewing that step's rounding.
        QTest::newRow("sela4k landscape 2.0") << "sela4k" << 0 << 2000 << 33 << 200;
    }

    void zoomFactorRowPreviewsTheStoredFactor()
    {
        QFETCH(QString, model);
        QFETCH(int, screenMode);
        QFETCH(int, factor);
        QFETCH(int, position);
        QFETCH(int, zoom);
        const auto camera = attachWithFactor(model, screenMode, factor);
        QVERIFY(camera);
        ZoomCtrlPanel* dialog = m_panel->dialogs().gestureZoom();
        QVERIFY(dialog && !dialog->parent());
        int at = -1;
        int previewed = -1;
        runInDialog(
            dialog,
            [&] {
                at = dialog->findChild<QSlider*>("slZoom")->value();
                previewed = camera->field(SimField::Zoom);
            },
            "pbZoomCancel");
        button("pbGestureCtrlZoomFactor")->click();
        QCOMPARE(at, position);
        QCOMPARE(previewed, zoom);
        QTRY_VERIFY_WITH_TIMEOUT(!reportOf("gesture_zooming_ratio_set_ui_opened").isEmpty(),
                                 test::FakeCloud::kArrivalMs);
    }

    // A factor the user leaves alone is stored as it was: the slider's hundred steps are
    // coarser than the factors of a 4K camera, whose slider step is 0.03 (0.02 in portrait).
    void zoomFactorDoneKeepsAnUntouchedFactor_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("screenMode");
        QTest::addColumn<int>("factor");  // thousandths, as the camera keeps it
        QTest::addColumn<int>("moveTo");  // slider position the user drags to; -1: untouched
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");  // thousandths
        QTest::newRow("4K landscape 1.5 untouched")
            << "vuro4k" << 0 << 1500 << -1 << "1.5x" << 1500;
        QTest::newRow("4K landscape 1.1 untouched")
            << "sela4k" << 0 << 1100 << -1 << "1.1x" << 1100;
        QTest::newRow("4K portrait 2.25 untouched")
            << "vuro4k" << 1 << 2250 << -1 << "2.25x" << 2250;
        QTest::newRow("vuro 1.23 untouched") << "vuro" << 0 << 1230 << -1 << "1.23x" << 1230;
        // Moved, the slider's own step is stored: 1 + 3 x 0.5 and 1 + 3 x 0.2.
        QTest::newRow("4K landscape 1.5 moved to 50")
            << "vuro4k" << 0 << 1500 << 50 << "2.5x" << 2500;
        QTest::newRow("4K landscape 1.5 moved to 20")
            << "vuro4k" << 0 << 1500 << 20 << "1.6x" << 1600;
    }

    void zoomFactorDoneKeepsAnUntouchedFactor()
    {
        QFETCH(QString, model);
        QFETCH(int, screenMode);
        QFETCH(int, factor);
        QFETCH(int, moveTo);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        const auto camera = attachWithFactor(model, screenMode, factor);
        QVERIFY(camera);
        ZoomCtrlPanel* dialog = m_panel->dialogs().gestureZoom();
        QString opened;
        QString beforeDone;
        runInDialog(
            dialog,
            [&] {
                opened = dialog->findChild<QLabel*>("lbZoomValue")->text();
                auto* slider = dialog->findChild<QSlider*>("slZoom");
                if (moveTo >= 0) {
                    slider->setSliderDown(true);
                    slider->setValue(moveTo);
                    slider->setSliderDown(false);
                }
                beforeDone = dialog->findChild<QLabel*>("lbZoomValue")->text();
            },
            "pbZoomDone");
        button("pbGestureCtrlZoomFactor")->click();
        QCOMPARE(beforeDone, shown);
        if (moveTo < 0)
            QCOMPARE(opened, shown);
        QTRY_COMPARE(camera->field(SimField::GestureZoomFactor), stored);
        QTRY_VERIFY_WITH_TIMEOUT(!reportOf("set_gesture_zooming_ratio").isEmpty(),
                                 test::FakeCloud::kArrivalMs);
        const double reported = reportOf("set_gesture_zooming_ratio").value("data").toDouble();
        QVERIFY2(qAbs(reported - stored / 1000.0) < 1e-4, qPrintable(QString::number(reported)));
    }

    // Without the camera's factor the dialog opens at the camera's zoom and nothing is sent.
    void zoomFactorRowFallsBackToTheZoom()
    {
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        camera->setField(SimField::Zoom, 170);
        camera->updateFaults([](sim::SimFaults& faults) {
            faults.commandFailures.append({0x3092, 1, sim::SimCountedFault::always()});
        });
        int at = -1;
        runInDialog(
            m_panel->dialogs().gestureZoom(),
            [&] { at = m_panel->dialogs().gestureZoom()->findChild<QSlider*>("slZoom")->value(); },
            "pbZoomCancel");
        button("pbGestureCtrlZoomFactor")->click();
        QCOMPARE(at, 70);
    }

    // The anti-flicker choice inside the image settings reaches the camera, and Cancel gives
    // the camera back the mode it reported in its own layout.
    void cameraSettingsRowAndItsAntiFlicker_data() { oneRowPerModel(); }

    void cameraSettingsRowAndItsAntiFlicker()
    {
        QFETCH(QString, model);
        const auto camera = m_rig->attach(model);
        QVERIFY(camera);
        camera->setField(SimField::AntiFlicker, 2);
        QVERIFY(bind(*camera));
        CamSettings* dialog = topLevel<CamSettings>();
        QVERIFY(dialog);
        int chosen = -1;
        runInDialog(
            dialog,
            [&] {
                dialog->findChild<QPushButton*>("pbAntiFlicker50")->click();
                chosen = camera->field(SimField::AntiFlicker);
            },
            "pbCancel");
        button("pbCameraSettings")->click();
        QCOMPARE(chosen, 1);
        QCOMPARE(camera->field(SimField::AntiFlicker), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!reportOf("configure_video_opened").isEmpty(),
                                 test::FakeCloud::kArrivalMs);
    }

    void cameraSettingsFollowTheBoundCamera()
    {
        const auto first = m_rig->attach("vuro");
        const auto old = m_rig->attach("vuro", "1.0.5.0");
        const auto other = m_rig->attach("sela4k");
        QVERIFY(first && old && other);
        QVERIFY(bind(*first));
        CamSettings* dialog = topLevel<CamSettings>();
        bool hiddenForOld = false;
        bool shownForOther = false;
        runInDialog(
            dialog,
            [&] {
                m_panel->setCurrentUvcDevSn(old->serial(), nullptr);
                hiddenForOld = !dialog->isVisible();
                m_panel->setCurrentUvcDevSn(other->serial(), nullptr);
                shownForOther = dialog->isVisible();
            },
            "pbDone");
        button("pbCameraSettings")->click();
        QVERIFY(hiddenForOld);
        QVERIFY(shownForOther);
        QVERIFY(!dialog->isVisible());
    }

    // Unplugged while its dialog runs, the camera takes the dialog with it: the camera made
    // current in its place does not get it.
    void cameraSettingsEndWhenTheirCameraLeaves()
    {
        const auto first = m_rig->attach("sela4k");
        const auto other = m_rig->attach("vuro");
        QVERIFY(first && other);
        QVERIFY(bind(*first));
        CamSettings* dialog = topLevel<CamSettings>();
        QVERIFY(dialog);
        bool shownWhenAsked = false;
        bool shownForOther = true;
        QTimer::singleShot(0, dialog, [&] {
            QElapsedTimer clock;
            clock.start();
            while (!dialog->isVisible() && clock.elapsed() < 5000)
                QTest::qWait(10);
            shownWhenAsked = dialog->isVisible();
            m_rig->bus().detach(first->locationId());
            while (test::PanelTestRig::device(*first) && clock.elapsed() < 15000)
                QTest::qWait(10);
            m_panel->setCurrentUvcDevSn(other->serial(), nullptr);
            shownForOther = dialog->isVisible();
            if (dialog->isVisible())
                dialog->findChild<QPushButton*>(QStringLiteral("pbCancel"))->click();
        });
        button("pbCameraSettings")->click();
        QVERIFY(shownWhenAsked);
        QVERIFY(!shownForOther);
        QVERIFY(!dialog->isVisible());
    }

    // Greying hides the dialogs; their runs go on, and the row brings the run back.
    void greyingHidesTheDialogsAndKeepsTheirRuns()
    {
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        GimbalCtrlPanel* dialog = m_panel->dialogs().initPosition();
        QSignalSpy runs(dialog, &GimbalCtrlPanel::zoomFactor);
        bool hidden = false;
        bool back = false;
        runInDialog(
            dialog,
            [&] {
                m_panel->setDevState(false);
                hidden = !dialog->isVisible();
                m_panel->setDevState(true);
                button("pbInitPosition")->click();  // returns at once
                back = dialog->isVisible();
            },
            "pbInitPosCancel");
        button("pbInitPosition")->click();
        QVERIFY(hidden);
        QVERIFY(back);
        QCOMPARE(runs.count(), 2);
    }

    // The panel is deleted at shut-down even while one of its dialogs runs hidden.
    void deletingThePanelDuringAHiddenRun_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("initial position") << "pbInitPosition";
        QTest::newRow("zoom factor") << "pbGestureCtrlZoomFactor";
        QTest::newRow("camera settings") << "pbCameraSettings";
    }

    void deletingThePanelDuringAHiddenRun()
    {
        QFETCH(QString, row);
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        QPushButton* rowButton = button(row);
        QTimer::singleShot(100, [this] {
            m_panel->setDevState(false);
            m_panel.reset();
        });
        rowButton->click();
        QVERIFY(!m_panel);
        m_panel = std::make_unique<SystemSettingUi>();
    }

    // The panel may stand against the screen's right edge (a centred main window on a narrow
    // screen): its popups then open where they can still be reached.
    void popupsStayOnTheScreen()
    {
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        m_panel->show();
        const QRect available = m_panel->screen()->availableGeometry();
        m_panel->move(available.right() + 1 - m_panel->frameGeometry().width(), available.top());
        const QList<QPair<QString, QWidget*>> rows = {
            {"pbLanguage", m_panel->languageUi},
            {"pbForMore", m_panel->forMoreUi},
            {"pbTrackingMode", topLevelOrChild<TrackingMode>()}};
        for (const auto& [rowButton, popup] : rows) {
            QVERIFY(popup);
            button(rowButton)->click();
            QTRY_VERIFY(popup->isVisible());
            const QRect frame = popup->frameGeometry();
            QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                               .arg(rowButton)
                                                               .arg(frame.x())
                                                               .arg(frame.y())
                                                               .arg(frame.width())
                                                               .arg(frame.height())));
            m_panel->hideSecondMenu();
        }
    }

    void dialogsStayOnTheScreen_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("initial position") << "pbInitPosition";
        QTest::newRow("zoom factor") << "pbGestureCtrlZoomFactor";
    }

    void dialogsStayOnTheScreen()
    {
        QFETCH(QString, row);
        const auto camera = m_rig->attach("vuro");
        QVERIFY(camera);
        QVERIFY(bind(*camera));
        m_panel->show();
        const QRect available = m_panel->screen()->availableGeometry();
        m_panel->move(available.right() - m_panel->frameGeometry().width(), available.top());
        QWidget* dialog = row == "pbInitPosition"
                              ? static_cast<QWidget*>(m_panel->dialogs().initPosition())
                              : static_cast<QWidget*>(m_panel->dialogs().gestureZoom());
        QRect frame;
        runInDialog(
            dialog, [&] { frame = dialog->frameGeometry(); },
            row == "pbInitPosition" ? "pbInitPosCancel" : "pbZoomCancel");
        button(row)->click();
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
    }

    // ---- Answers and questions that outlast a camera

    void aiStatusForAnotherCameraIsDropped()
    {
        const auto first = m_rig->attach("vuro");
        const auto second = m_rig->attach("sela");
        QVERIFY(first && second);
        first->setField(SimField::TrackMode, 2);
        second->setField(SimField::TrackMode, 1);
        first->updateFaults([](sim::SimFaults& faults) { faults.replyDelayMs = 400; });
        m_panel->setCurrentUvcDevSn(first->serial(), nullptr);
        m_panel->setCurrentUvcDevSn(second->serial(), nullptr);
        QTRY_COMPARE(label("lbCurrTrackingMode")->text(), QStringLiteral("Headroom Mode"));
        // Long after the first camera's late answer came.
        QTest::qWait(1500);
        QCOMPARE(label("lbCurrTrackingMode")->text(), QStringLiteral("Headroom Mode"));
        const QList<QJsonObject> reports = m_cloud->requestsTo(kDevStatusPath);
        for (const QJsonObject& report : reports) {
            const QJsonObject body =
                QJsonDocument::fromJson(report.value("body").toString().toUtf8()).object();
            QCOMPARE(body.value("sn").toString(), second->serial());
        }
    }

    void firmwareAnswerForAnotherCameraIsDropped()
    {
        QVERIFY(m_cloud->configure(
            {"--offer", "version=9.9.9.9", "--fault", "query-slow", "--delay-ms", "400"}));
        const auto first = m_rig->attach("vuro");
        const auto second = m_rig->attach("vuro");
        QVERIFY(first && second);
        const auto device = test::PanelTestRig::device(*second);
        device->setLatestFwVersion(second->firmwareVersion());  // known: no query of its own
        m_panel->setCurrentUvcDevSn(first->serial(), nullptr);
        m_panel->setCurrentUvcDevSn(second->serial(), nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(m_cloud->requestsTo("/firmware/dev_query/").size(), 1,
                                  test::FakeCloud::kArrivalMs);
        QTest::qWait(1000);
        QCOMPARE(device->latestFwVersion(), second->firmwareVersion());
        QVERIFY(button("pbFirmwareUpdate")->isHidden());
        QCOMPARE(m_panel->fwInfo, QJsonObject());
    }

    // The reboot question is answered after another camera was chosen: nothing is sent.
    void screenModeQuestionOutlastsTheCamera()
    {
        const auto first = m_rig->attach("vuro4k");
        const auto second = m_rig->attach("sela4k");
        QVERIFY(first && second);
        m_panel->setCurrentUvcDevSn(first->serial(), nullptr);
        bool asked = false;
        QTimer::singleShot(0, m_panel.get(), [&] {
            m_panel->setCurrentUvcDevSn(second->serial(), nullptr);
            answerBoxLater(true, &asked);
        });
        emit topLevelOrChild<ScreenMode>()->screenModeChanged(1);
        QVERIFY(asked);
        QTest::qWait(100);
        QCOMPARE(first->field(SimField::ScreenMode), 0);
        QCOMPARE(second->field(SimField::ScreenMode), 0);
    }

    // ---- Help

    void helpButtonsShowTheQuestionSign_data()
    {
        QTest::addColumn<QString>("help");
        QTest::addColumn<bool>("enabled");
        for (const char* help :
             {"pbFirmwareVersionHelp", "pbScreenModeHelp", "pbHotkeysHelp", "pbRemoteCtrlHelp"}) {
            QTest::addRow("%s", help) << help << true;
            QTest::addRow("%s greyed", help) << help << false;
        }
    }

    void helpButtonsShowTheQuestionSign()
    {
        QFETCH(QString, help);
        QFETCH(bool, enabled);
        m_panel->setDevState(enabled);
        QCOMPARE(shapeOf(button(help)->icon()),
                 shapeOf(QIcon(QStringLiteral(":/source/vistrel/icon/icon_question.png"))));
    }

    void remoteControllerHelpLinksTheShopSetting_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("address");
        QTest::newRow("simplified chinese") << 1 << "http://shop.test/zh";
        QTest::newRow("english") << 0 << "http://store.test/en";
        QTest::newRow("german") << 4 << "http://store.test/en";
    }

    void remoteControllerHelpLinksTheShopSetting()
    {
        QFETCH(int, language);
        QFETCH(QString, address);
        GlobalParams& params = GlobalParams::get();
        const int languageBefore = params.language_type;
        params.language_type = language;
        params.remote_ctrl_shop_url_zh = QStringLiteral("http://shop.test/zh");
        params.remote_ctrl_shop_url = QStringLiteral("http://store.test/en");
        bool asked = false;
        QString text;
        answerBoxLater(true, &asked, &text);
        button("pbRemoteCtrlHelp")->click();
        params.language_type = languageBefore;
        QVERIFY(asked);
        QVERIFY2(text.contains(QStringLiteral("href=\"%1\">%1</a>").arg(address)),
                 qPrintable(text));
    }

private:
    static void oneRowPerModel()
    {
        QTest::addColumn<QString>("model");
        for (const QString& model : test::PanelTestRig::models())
            QTest::newRow(qPrintable(model)) << model;
    }

    // Runs `during` once the dialog's modal run has begun, then clicks `endButton` in it.
    // A camera of `model` in `screenMode` that keeps the gesture zoom factor `factor`
    // (thousandths), bound to the panel; null on failure.
    std::shared_ptr<sim::SimCamera> attachWithFactor(const QString& model, int screenMode,
                                                     int factor)
    {
        auto camera = m_rig->attach(model);
        if (!camera)
            return nullptr;
        camera->setField(SimField::ScreenMode, screenMode);
        camera->setField(SimField::GestureZoomFactor, factor);
        return bind(*camera) ? camera : nullptr;
    }

    void runInDialog(QWidget* dialog, const std::function<void()>& during, const char* endButton)
    {
        QTimer::singleShot(0, dialog, [dialog, during, endButton] {
            QElapsedTimer clock;
            clock.start();
            while (!dialog->isVisible() && clock.elapsed() < 5000)
                QTest::qWait(10);
            during();
            dialog->findChild<QPushButton*>(QString::fromLatin1(endButton))->click();
        });
    }

    QList<QWidget*> dialogs() const
    {
        return {m_panel->dialogs().initPosition(), m_panel->dialogs().gestureZoom(),
                topLevel<CamSettings>()};
    }

    // Binds the panel to the camera and, when the camera is asked for its AI status, waits for
    // the answer (its first answer is reported to the cloud), so that it cannot overwrite the
    // toggles after the test has clicked them.
    bool bind(const sim::SimCamera& camera)
    {
        const auto device = test::PanelTestRig::device(camera);
        if (!device)
            return false;
        const int reports = m_cloud->requestsTo(kDevStatusPath).size();
        m_panel->setCurrentUvcDevSn(camera.serial(), nullptr);
        if (FeatureGates::isOldGestureFirmware(device->is4K(), device->fwVersion()))
            return true;
        QElapsedTimer clock;
        clock.start();
        while (m_cloud->requestsTo(kDevStatusPath).size() == reports && clock.elapsed() < 10000)
            QTest::qWait(10);
        return m_cloud->requestsTo(kDevStatusPath).size() > reports;
    }

    // Answers the next message box that opens with Yes or No, noting its text.
    void answerBoxLater(bool yes, bool* asked, QString* text = nullptr)
    {
        auto* timer = new QTimer(m_panel.get());
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, timer, [timer, yes, asked, text] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<MsgInfoUi*>(widget);
                if (!box || !box->isVisible())
                    continue;
                *asked = true;
                if (text)
                    *text = box->findChild<QLabel*>("lbContent")->text();
                timer->deleteLater();
                timer->stop();
                box->findChild<QPushButton*>(yes ? "pbYes" : "pbNo")->click();
                return;
            }
        });
        timer->start();
    }

    template <typename T>
    static T* topLevel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(widget))
                return found;
        }
        return nullptr;
    }

    // A popup is a top-level window until it first opens beside its row.
    template <typename T>
    T* topLevelOrChild() const
    {
        if (T* found = topLevel<T>())
            return found;
        return m_panel->findChild<T*>();
    }

    QJsonObject reportOf(const QString& action) const { return m_cloud->lastActionReport(action); }

    QPushButton* button(const QString& name) const
    {
        auto* found = m_panel->findChild<QPushButton*>(name);
        if (!found)
            qFatal("no button %s", qPrintable(name));
        return found;
    }
    QLabel* label(const QString& name) const { return m_panel->findChild<QLabel*>(name); }
    QComboBox* combo(const QString& name) const { return m_panel->findChild<QComboBox*>(name); }
    QWidget* row(const QString& name) const { return m_panel->findChild<QWidget*>(name); }

    std::unique_ptr<test::FakeCloud> m_cloud;
    std::unique_ptr<test::PanelTestRig> m_rig;
    std::unique_ptr<SystemSettingUi> m_panel;
};

QTEST_MAIN(TestSystemSettingUi)
#include "tst_systemsettingui.moc"
