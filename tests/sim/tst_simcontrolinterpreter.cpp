#include "sim/bus/SimBus.h"
#include "sim/camera/SimCamera.h"
#include "sim/control/SimControlInterpreter.h"

#include <QtTest>

using namespace vexa::pc::sim;

class TestSimControlInterpreter : public QObject
{
    Q_OBJECT

private slots:
    // Each row runs its commands on a fresh bus; the answer to the last one is compared.
    void answers_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("answer");
        const QString two = QStringLiteral("attach vuro;attach sela loc=0x14300000");
        auto rows = [](const QString& lines) { return lines.split(QLatin1Char(';')); };
        QTest::newRow("attach") << rows("attach vuro") << "ok 0x14100000";
        QTest::newRow("attach with everything")
            << rows("attach sela4k loc=0x14300000 sn=AB12 fw=2.0.0.1") << "ok 0x14300000";
        QTest::newRow("attach decimal loc") << rows("attach vuro loc=336592896") << "ok 0x14100000";
        QTest::newRow("attach unknown model") << rows("attach torv") << "error unknown model torv";
        QTest::newRow("attach taken") << rows("attach vuro;attach vuro loc=0x14100000")
                                      << "error location 0x14100000 is taken";
        QTest::newRow("attach bad fw")
            << rows("attach vuro fw=1.2.300.4") << "error bad firmware version 1.2.300.4";
        QTest::newRow("attach bad loc")
            << rows("attach vuro loc=0xffffffff") << "error bad location 0xffffffff";
        QTest::newRow("attach unknown key")
            << rows("attach vuro color=red") << "error attach takes no color=";
        QTest::newRow("list none") << rows("list") << "ok";
        QTest::newRow("list two")
            << rows("attach vuro sn=SN1;attach sela4k fw=2.0.0.1 sn=SN2;list")
            << "ok [0x14100000 vuro sn=SN1 fw=1.3.8.15] [0x14200000 sela4k sn=SN2 fw=2.0.0.1]";
        QTest::newRow("detach") << rows(two + ";detach 0x14300000") << "ok";
        QTest::newRow("detach absent")
            << rows("detach 0x14300000") << "error no camera at 0x14300000";
        QTest::newRow("detach usage") << rows("detach") << "error usage: detach LOC";
        QTest::newRow("set one camera") << rows("attach vuro;set zoom 150") << "ok";
        QTest::newRow("set ambiguous")
            << rows(two + ";set zoom 150") << "error several cameras attached: add loc=";
        QTest::newRow("set no camera") << rows("set zoom 150") << "error no camera attached";
        QTest::newRow("set by loc") << rows(two + ";set hdr 1 loc=0x14300000") << "ok";
        QTest::newRow("set out of range")
            << rows("attach vuro;set zoom 999") << "error zoom does not take 999";
        QTest::newRow("set not a number")
            << rows("attach vuro;set zoom x") << "error zoom does not take x";
        QTest::newRow("set fw") << rows("attach vuro;set fw 1.4.0.0") << "ok";
        QTest::newRow("set bad fw")
            << rows("attach vuro;set fw 1.4") << "error bad firmware version 1.4";
        QTest::newRow("set reply version") << rows("attach vuro;set reply_version 2") << "ok";
        QTest::newRow("set bad reply version")
            << rows("attach vuro;set reply_version 1") << "error reply_version is 0 or 2";
        QTest::newRow("fault") << rows("attach vuro;fault drop count=2") << "ok";
        QTest::newRow("fault unknown")
            << rows("attach vuro;fault melt")
            << "error unknown fault melt (one of: delay drop corrupt result short stall partial "
               "lose slow unplug busy packet_crc packet_seq stuck fail no_return patch_fail hang "
               "helper_fail stream_error stream_short stream_no_end stream_cut stream_clock clear)";
        QTest::newRow("fault missing arg")
            << rows("attach vuro;fault delay") << "error ms= is required";
        QTest::newRow("fault bad arg")
            << rows("attach vuro;fault corrupt kind=crc9")
            << "error kind must be crc16, crc8, receiver, request, length or sync";
        QTest::newRow("fault stray key")
            << rows("attach vuro;fault drop ms=3") << "error fault drop takes no ms=";
        QTest::newRow("fault bad count") << rows("attach vuro;fault drop count=0")
                                         << "error count must be a number from 1 to 1000000";
        QTest::newRow("fault unknown command")
            << rows("attach vuro;fault fail cmd=reboot")
            << "error cmd must be one of: get_version get_uuid get_serial get_device_info "
               "get_face_focus set_face_focus run_status factory_reset set_zoom_ratio ai_enable "
               "set_gesture set_track_mode get_ai_status set_gesture_zoom_factor ai_button_switch "
               "get_attitude gimbal_speed gimbal_move_to gimbal_lock ai_gimbal_speed "
               "set_boot_position get_boot_position go_boot_position prepare_log indicate_upgrade "
               "request_upgrade change_address set_upgrade_mode ug_format_ubi ug_write_ubi "
               "ug_rename_fw ug_free_source ug_bspatch ug_reset_trans_state ug_pack_log "
               "ug_stream_type";
        QTest::newRow("fault patch_fail") << rows("attach vuro;fault patch_fail count=1") << "ok";
        QTest::newRow("fault hang") << rows("attach vuro;fault hang cmd=ug_bspatch") << "ok";
        QTest::newRow("fault helper_fail") << rows("attach vuro;fault helper_fail count=2") << "ok";
        QTest::newRow("fault hang needs an upgrade command")
            << rows("attach vuro;fault hang cmd=get_version")
            << "error cmd must be one of: ug_format_ubi ug_write_ubi ug_rename_fw ug_free_source "
               "ug_bspatch ug_reset_trans_state ug_pack_log ug_stream_type";
        QTest::newRow("fault packet seq 0") << rows("attach vuro;fault packet_crc seq=0")
                                            << "error seq must be a number from 1 to 2147483647";
        QTest::newRow("fault stuck bad")
            << rows("attach vuro;fault stuck on=2") << "error on must be a number from 0 to 1";
        QTest::newRow("set system type") << rows("attach vuro;set system_type 2") << "ok";
        QTest::newRow("set bad system type")
            << rows("attach vuro;set system_type 3") << "error system_type is 1 or 2";
        QTest::newRow("fault unknown request")
            << rows("attach vuro;fault stall req=GET_ALL") << "error unknown request GET_ALL";
        QTest::newRow("unknown command")
            << rows("reboot")
            << "error unknown command reboot (attach, detach, set, get, fault, list)";
        QTest::newRow("attach relative") << rows("attach vuro relative=reverse") << "ok 0x14100000";
        QTest::newRow("attach bad relative")
            << rows("attach vuro relative=back") << "error relative is limits, reverse or speed";
        QTest::newRow("get field") << rows("attach vuro;set zoom 150;get zoom") << "ok 150";
        QTest::newRow("get gimbal at rest") << rows("attach vuro;get gimbal_moving") << "ok 0";
        // The camera's defaults: exposure 1/100 s, hue 0, white balance 4600 K, tilt 0.
        QTest::newRow("get control") << rows("attach vuro;get EXPOSURE_TIME_ABSOLUTE") << "ok 100";
        QTest::newRow("get control field")
            << rows("attach vuro;get WHITE_BALANCE_TEMPERATURE.0") << "ok 4600";
        QTest::newRow("get second field") << rows("attach vuro;get PANTILT_ABSOLUTE.1") << "ok 0";
        QTest::newRow("get no such field")
            << rows("attach vuro;get HUE.1")
            << "error unknown field HUE.1 (gimbal_moving " + simFieldNames().join(' ')
                   + ", or a standard control such as ZOOM_ABSOLUTE or PANTILT_ABSOLUTE.1)";
        QTest::newRow("get usage") << rows("attach vuro;get") << "error usage: get FIELD [loc=..]";
        QTest::newRow("get no camera") << rows("get zoom") << "error no camera attached";
        QTest::newRow("set time scale") << rows("attach vuro;set time_scale 100") << "ok";
        QTest::newRow("set bad time scale")
            << rows("attach vuro;set time_scale 0") << "error time_scale is a positive factor";
        QTest::newRow("empty") << rows("   ") << "error empty command";
    }

    void answers()
    {
        QFETCH(QStringList, commands);
        QFETCH(QString, answer);
        SimBus bus;
        SimControlInterpreter interpreter(bus);
        QString last;
        for (const QString& command : commands)
            last = interpreter.execute(command);
        QCOMPARE(last, answer);
    }

    void commandsReachTheCamera()
    {
        SimBus bus;
        SimControlInterpreter interpreter(bus);
        interpreter.execute(QStringLiteral("attach vuro sn=KVUR0000000001"));
        const auto camera = bus.camera(0x14100000);
        QCOMPARE(camera->serial(), QStringLiteral("KVUR0000000001"));
        QCOMPARE(interpreter.execute(QStringLiteral("set zoom 0x96")), QStringLiteral("ok"));
        QCOMPARE(camera->field(SimField::Zoom), 150);
        QCOMPARE(interpreter.execute(QStringLiteral("set sleep_time -120")), QStringLiteral("ok"));
        QCOMPARE(camera->field(SimField::SleepTime), -120);
        QCOMPARE(interpreter.execute(QStringLiteral("set reply_version 2")), QStringLiteral("ok"));
        QCOMPARE(camera->replyVersion(), 2);
        QCOMPARE(interpreter.execute(QStringLiteral("set sn OTHER")), QStringLiteral("ok"));
        QCOMPARE(camera->serial(), QStringLiteral("OTHER"));

        interpreter.execute(QStringLiteral("fault delay ms=1500"));
        interpreter.execute(QStringLiteral("fault corrupt kind=receiver count=3"));
        interpreter.execute(QStringLiteral("fault stall unit=xu sel=6 req=GET_CUR count=1"));
        interpreter.execute(QStringLiteral("fault partial bytes=30 unit=pu"));
        interpreter.execute(QStringLiteral("fault fail cmd=get_uuid result=7"));
        interpreter.execute(QStringLiteral("fault busy"));
        interpreter.execute(QStringLiteral("fault packet_crc seq=3 count=1"));
        interpreter.execute(QStringLiteral("fault packet_seq"));
        interpreter.execute(QStringLiteral("fault stuck"));
        interpreter.execute(QStringLiteral("fault fail cmd=ug_bspatch count=2"));
        QCOMPARE(interpreter.execute(QStringLiteral("set system_type 2")), QStringLiteral("ok"));
        QCOMPARE(camera->systemType(), 2);
        SimFaults faults = camera->faults();
        QVERIFY(!faults.packetCrc.take(2));
        QVERIFY(faults.packetCrc.take(3));
        QVERIFY(!faults.packetCrc.take(3));
        QVERIFY(faults.packetSeq.take(1) && faults.packetSeq.take(9));
        QVERIFY(faults.transferStuck);
        QVERIFY(!faults.takeUpgradeCommandFailure(8));
        QVERIFY(faults.takeUpgradeCommandFailure(5) && faults.takeUpgradeCommandFailure(5));
        QVERIFY(!faults.takeUpgradeCommandFailure(5));
        QCOMPARE(faults.replyDelayMs, 1500);
        QCOMPARE(faults.corruption, SimCorruption::Receiver);
        QVERIFY(faults.corruptReplies.take() && faults.corruptReplies.take()
                && faults.corruptReplies.take());
        QVERIFY(!faults.corruptReplies.take());
        QCOMPARE(faults.transferFaults.size(), 2);
        // What strikes: -1 for a stall, the byte count of a partial transfer.
        const auto strike = [&faults](int unit, uint8_t selector,
                                      vexa::pc::platform::UvcRequest request) {
            const auto fault = faults.takeTransferFault(unit, selector, request);
            if (!fault)
                return std::optional<int>();
            return std::optional<int>(fault->bytes);
        };
        QCOMPARE(strike(3, 6, vexa::pc::platform::UvcRequest::GetCur), std::optional<int>(-1));
        QCOMPARE(strike(3, 6, vexa::pc::platform::UvcRequest::GetCur), std::optional<int>());
        QCOMPARE(strike(2, 1, vexa::pc::platform::UvcRequest::SetCur), std::optional<int>(30));
        QCOMPARE(faults.takeCommandFailure(0x8060), std::optional<uint8_t>(7));
        QVERIFY(faults.streamBusy);

        // A refused fault changes nothing.
        interpreter.execute(QStringLiteral("fault result value=0"));
        QVERIFY(!camera->faults().forceResult.isActive());
        interpreter.execute(QStringLiteral("fault clear"));
        faults = camera->faults();
        QCOMPARE(faults.replyDelayMs, 0);
        QVERIFY(faults.transferFaults.isEmpty() && faults.commandFailures.isEmpty()
                && !faults.streamBusy);
        QVERIFY(!faults.transferStuck && !faults.packetSeq.count.isActive()
                && faults.upgradeCommandFailures.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSimControlInterpreter)
#include "tst_simcontrolinterpreter.moc"
