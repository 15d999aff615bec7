// The action event reports against the fake cloud on loopback, with simulated cameras in the
// process-wide camera list. Expected bodies are written from the event rules by hand.
#include "cloud/CloudJobs.h"
#include "cloud/DevActionToServer.h"

#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/cloud/FakeCloud.h"
#include "tests/cloud/ReportCameras.h"
#include "tests/package/LogCapture.h"

#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using test::FakeCloud;
using test::ReportCameras;

namespace {

constexpr int kJobEndMs = 20000;
const QString kVuro = QStringLiteral("VURO00000001");
const QString kVuroHead =
    QStringLiteral(R"("sn":"VURO00000001","platform":"Hi3516DV300","version":"1.3.8.15")");

QJsonObject parsed(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

struct Values
{
    Values(QVariant a = {}, QVariant b = {}, QVariant c = {}, QVariant d = {})
        : v1(std::move(a))
        , v2(std::move(b))
        , v3(std::move(c))
        , v4(std::move(d))
    {
    }

    QVariant v1;
    QVariant v2;
    QVariant v3;
    QVariant v4;
};

}  // namespace

Q_DECLARE_METATYPE(Values)

class TestDevActionReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void eventBody_data();
    void eventBody();
    void reportTypeByModel_data();
    void reportTypeByModel();
    void unreadablePositionReadsZero_data();
    void unreadablePositionReadsZero();
    void unlistedCameraSendsNothing();
    void unknownProductIsRefused();

private:
    static void waitForJobs();

    std::unique_ptr<FakeCloud> m_cloud;
    std::unique_ptr<ReportCameras> m_cameras;
    std::shared_ptr<sim::SimCamera> m_vuro;
};

void TestDevActionReports::initTestCase()
{
    test::setUpCloudTestEnvironment();
    m_cloud = std::make_unique<FakeCloud>();
    QVERIFY(m_cloud->isUp());
    m_cameras = std::make_unique<ReportCameras>();
    m_vuro = m_cameras->attach("vuro", kVuro);
    QVERIFY(m_vuro);
    QVERIFY(ReportCameras::turnGimbal(m_vuro, 10, -5));
    QVERIFY(m_cameras->attach("vuro4k", "VURO4K0000001"));
    QVERIFY(m_cameras->attach("sela", "SELA00000001"));
    QVERIFY(m_cameras->attach("sela4k", "SELA4K0000001"));
}

void TestDevActionReports::init()
{
    QVERIFY(m_cloud->configure({}));
    m_cloud->becomeTheCloud();
}

void TestDevActionReports::cleanupTestCase()
{
    m_vuro.reset();
    m_cameras.reset();
}

void TestDevActionReports::waitForJobs()
{
    QVERIFY(CloudJobs::waitForDone(kJobEndMs));
}

void TestDevActionReports::eventBody_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("expected");  // the body after the camera's sn, platform and version

    const auto row = [](const char* name, int action, int source, const char* comment,
                        Values values, const char* expected) {
        QTest::newRow(name) << action << source << QString::fromUtf8(comment) << values
                            << QString::fromUtf8(expected);
    };
    const Values none;
    const Values position{"Desk", 10, -5, 1.5};

    row("0 sleep", 0, 0, "c", {3},
        R"("action":"to_sleep","comment":"c","trigger":"MOUSE","data":"SLEEP")");
    row("0 privacy", 0, 0, "", {4},
        R"("action":"to_sleep","comment":"","trigger":"MOUSE","data":"PRIVACY")");
    row("1 privacy", 1, 3, "", {4},
        R"("action":"to_privacy","comment":"","trigger":"DEVICE","data":"PRIVACY")");
    row("2 wake", 2, 1, "", {1},
        R"("action":"to_wake","comment":"","trigger":"KEY","data":"WAKE")");
    row("3 lock", 3, 2, "", {true},
        R"("action":"tracking_tapped","comment":"","trigger":"REMOTE","data":"LOCK")");
    row("3 unlock", 3, 0, "", {false},
        R"("action":"tracking_tapped","comment":"","trigger":"MOUSE","data":"UNLOCK")");
    row("4 zoom", 4, 1, "", {55}, R"("action":"zooming","comment":"","trigger":"KEY","data":"55")");
    row("5 gimbal reads pan and tilt", 5, 0, "", none,
        R"("action":"gimbal_control","comment":"","trigger":"MOUSE","data":"pan=36000,pitch=-18000")");
    row("6 empty", 6, 0, "x", none,
        R"("action":"gimbal_reset","comment":"x","trigger":"MOUSE","data":"")");
    row("7 position replaces comment", 7, 0, "dropped", position,
        R"("action":"add_preset_position","comment":"pan=10,pitch=-5,zoom=1.5","trigger":"MOUSE","data":"Desk")");
    row("8 position", 8, 0, "", {"Door", -1, 2, 2},
        R"("action":"update_preset_position",)"
        R"("comment":"pan=-1,pitch=2,zoom=2","trigger":"MOUSE","data":"Door")");
    row("9 text", 9, 0, "", {"Window"},
        R"("action":"rename_preset_position","comment":"","trigger":"MOUSE","data":"Window")");
    row("11 text", 11, 0, "", {2},
        R"("action":"trigger_preset_position","comment":"","trigger":"MOUSE","data":"2")");
    row("13 on", 13, 0, "", {true},
        R"("action":"set_auto_framing_enabled","comment":"","trigger":"MOUSE","data":"ON")");
    row("14 group", 14, 0, "", {0},
        R"("action":"set_auto_framing_mode","comment":"","trigger":"MOUSE","data":"GROUP")");
    row("14 single", 14, 0, "", {3},
        R"("action":"set_auto_framing_mode","comment":"","trigger":"MOUSE","data":"SINGLE")");
    row("15 upper body", 15, 0, "", {1},
        R"("action":"set_auto_framing_size","comment":"","trigger":"MOUSE","data":"UPPER BODY")");
    row("15 close-up", 15, 0, "", {0},
        R"("action":"set_auto_framing_size","comment":"","trigger":"MOUSE","data":"CLOSEUP")");
    row("16 crop reads pan and tilt", 16, 0, "", none,
        R"("action":"set_crop_area","comment":"","trigger":"MOUSE","data":"cx=36000,cy=-18000")");
    row("23 no data", 23, 0, "", {1},
        R"("action":"action_divider_line","comment":"","trigger":"MOUSE")");
    row("24 off", 24, 0, "", {0},
        R"("action":"set_auto_sleep","comment":"","trigger":"MOUSE","data":"OFF")");
    row("24 negative off", 24, 0, "", {-5},
        R"("action":"set_auto_sleep","comment":"","trigger":"MOUSE","data":"OFF")");
    row("24 seconds", 24, 0, "", {600},
        R"("action":"set_auto_sleep","comment":"","trigger":"MOUSE","data":"600s")");
    row("25 off", 25, 1, "", {false},
        R"("action":"set_gesture_control_target_lock_enabled","comment":"","trigger":"KEY","data":"OFF")");
    row("27 number", 27, 0, "", {1.5},
        R"("action":"set_gesture_zooming_ratio","comment":"","trigger":"MOUSE","data":1.5)");
    row("28 empty", 28, 0, "", none,
        R"("action":"gesture_zooming_ratio_set_ui_opened","comment":"","trigger":"MOUSE","data":"")");
    row("29 normal", 29, 0, "", {0},
        R"("action":"set_tracking_mode","comment":"","trigger":"MOUSE","data":"NORMAL")");
    row("29 headroom", 29, 0, "", {1},
        R"("action":"set_tracking_mode","comment":"","trigger":"MOUSE","data":"HEADROOM")");
    row("29 motion", 29, 0, "", {7},
        R"("action":"set_tracking_mode","comment":"","trigger":"MOUSE","data":"MOTION")");
    row("33 not implemented", 33, 0, "", {40},
        R"("action":"set_brightness","comment":"","trigger":"MOUSE","data":"Not implemented at Present")");
    row("38 off", 38, 0, "", {0},
        R"("action":"set_anti_flicker_mode","comment":"","trigger":"MOUSE","data":"OFF")");
    row("38 50 Hz", 38, 0, "", {1},
        R"("action":"set_anti_flicker_mode","comment":"","trigger":"MOUSE","data":"50Hz")");
    row("38 60 Hz", 38, 0, "", {2},
        R"("action":"set_anti_flicker_mode","comment":"","trigger":"MOUSE","data":"60Hz")");
    row("40 reset keeps comment", 40, 0, "kept", {false, 1, 2, 3},
        R"("action":"set_init_boot_position","comment":"kept","trigger":"MOUSE","data":"RESET")");
    row("40 set replaces comment", 40, 0, "dropped", {true, 12.5, -3, 1.25},
        R"("action":"set_init_boot_position","comment":"pan=12.5,pitch=-3,zoom=1.25","trigger":"MOUSE","data":"SET")");
    row("44 empty", 44, 0, "", none,
        R"("action":"set_to_landscape_mode","comment":"","trigger":"MOUSE","data":"")");
    row("47 text", 47, 0, "", {30},
        R"("action":"set_manual_focus_value","comment":"","trigger":"MOUSE","data":"30")");
    row("51 no data", 51, 0, "", {1},
        R"("action":"set_button_work_mode","comment":"","trigger":"MOUSE")");
    row("55 no data", 55, 0, "", none, R"("action":"action_butt","comment":"","trigger":"MOUSE")");
    row("trigger none", 4, 4, "", {1},
        R"("action":"zooming","comment":"","trigger":"","data":"1")");
}

void TestDevActionReports::eventBody()
{
    QFETCH(int, action);
    QFETCH(int, source);
    QFETCH(QString, comment);
    QFETCH(Values, values);
    QFETCH(QString, expected);

    devActionToServer(kVuro, ActionType(action), ActionSourceType(source), comment, values.v1,
                      values.v2, values.v3, values.v4, QVariant(QStringLiteral("never read")));

    waitForJobs();
    QTRY_COMPARE(m_cloud->requests().size(), 1);
    const QJsonObject event = m_cloud->requests().first();
    const QString path = action < 23 ? QStringLiteral("/dev/vuro/main_event/submit")
                                     : QStringLiteral("/dev/vuro/ext_event/submit");
    QCOMPARE(event.value("path").toString(), path);
    QCOMPARE(parsed(event.value("body").toString()),
             parsed("{" + kVuroHead + "," + expected + "}"));
}

void TestDevActionReports::reportTypeByModel_data()
{
    QTest::addColumn<QString>("sn");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");

    QTest::newRow("vuro main") << kVuro << 22 << 2 << "/dev/vuro/main_event/submit";
    QTest::newRow("vuro extended") << kVuro << 23 << 3 << "/dev/vuro/ext_event/submit";
    QTest::newRow("vuro4k zoom") << "VURO4K0000001" << 4 << 6 << "/dev/vuro4k/main_event/submit";
    QTest::newRow("vuro4k auto sleep")
        << "VURO4K0000001" << 24 << 7 << "/dev/vuro4k/ext_event/submit";
    QTest::newRow("sela main") << "SELA00000001" << 0 << 102 << "/dev/sela/main_event/submit";
    QTest::newRow("sela extended") << "SELA00000001" << 55 << 103 << "/dev/sela/ext_event/submit";
    QTest::newRow("sela4k main") << "SELA4K0000001" << 12 << 106 << "/dev/sela4k/main_event/submit";
    QTest::newRow("sela4k extended")
        << "SELA4K0000001" << 41 << 107 << "/dev/sela4k/ext_event/submit";
}

void TestDevActionReports::reportTypeByModel()
{
    QFETCH(QString, sn);
    QFETCH(int, action);
    QFETCH(int, type);
    QFETCH(QString, path);

    QCOMPARE(int(getActionType(sn, ActionType(action))), type);
    devActionToServer(sn, ActionType(action), ActionSourceMouse, QString(), 1);
    waitForJobs();
    QTRY_COMPARE(m_cloud->requests().size(), 1);
    QCOMPARE(m_cloud->requests().first().value("path").toString(), path);
    QCOMPARE(parsed(m_cloud->requests().first().value("body").toString()).value("sn").toString(),
             sn);
}

void TestDevActionReports::unreadablePositionReadsZero_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("bytes");  // what the pan/tilt read moves: -1 a stall
    QTest::addColumn<QString>("data");

    QTest::newRow("gimbal, stalled") << 5 << -1 << "pan=0,pitch=0";
    QTest::newRow("gimbal, half a record") << 5 << 4 << "pan=0,pitch=0";
    QTest::newRow("crop, stalled") << 16 << -1 << "cx=0,cy=0";
}

// The gimbal stands away from zero, so a read that fails must not leak into the texts.
void TestDevActionReports::unreadablePositionReadsZero()
{
    QFETCH(int, action);
    QFETCH(int, bytes);
    QFETCH(QString, data);

    sim::SimTransferFault fault;
    fault.target = {sim::SimTransferTarget::CameraTerminal, 0x0D,
                    -1};  // CT_PANTILT_ABSOLUTE_CONTROL
    fault.bytes = bytes;
    fault.count = sim::SimCountedFault::always();
    m_vuro->updateFaults([fault](sim::SimFaults& faults) { faults.transferFaults.append(fault); });
    devActionToServer(kVuro, ActionType(action), ActionSourceMouse);
    m_vuro->clearFaults();
    waitForJobs();
    QTRY_COMPARE(m_cloud->requests().size(), 1);
    QCOMPARE(parsed(m_cloud->requests().first().value("body").toString()).value("data").toString(),
             data);
}

void TestDevActionReports::unlistedCameraSendsNothing()
{
    QCOMPARE(getActionType(QStringLiteral("NOSUCHCAMERA"), ActionZooming),
             PushDevUsageState::DevUsageStateNone);
    test::LogCapture log;
    devActionToServer(QStringLiteral("NOSUCHCAMERA"), ActionZooming, ActionSourceMouse, QString(),
                      1);
    devActionToServer(kVuro, ActionZooming, ActionSourceMouse, QStringLiteral("marker"), 1);
    waitForJobs();
    QTRY_COMPARE(m_cloud->requests().size(), 1);
    QCOMPARE(
        parsed(m_cloud->requests().first().value("body").toString()).value("comment").toString(),
        QStringLiteral("marker"));
    QCOMPARE(log.messages(QtCriticalMsg), QStringList());
}

void TestDevActionReports::unknownProductIsRefused()
{
    const auto other = m_cameras->attach("unknown", "OTHER0000001");
    QVERIFY(other);
    QCOMPARE(getActionType(QStringLiteral("OTHER0000001"), ActionToWake),
             PushDevUsageState::DevUsageStateNone);
    test::LogCapture log;
    devActionToServer(QStringLiteral("OTHER0000001"), ActionToWake, ActionSourceMouse, QString(),
                      1);
    waitForJobs();
    devActionToServer(kVuro, ActionZooming, ActionSourceMouse, QStringLiteral("marker"), 1);
    waitForJobs();
    QVERIFY(m_cameras->detach(other));

    QTRY_COMPARE(m_cloud->requests().size(), 1);
    QCOMPARE(
        parsed(m_cloud->requests().first().value("body").toString()).value("comment").toString(),
        QStringLiteral("marker"));
    QCOMPARE(log.messages(QtCriticalMsg), QStringList{"Unknown type = 108"});
}

QTEST_GUILESS_MAIN(TestDevActionReports)
#include "tst_devactionreports.moc"
