#include "cloud/FixedReportBody.h"

#include "tests/cloud/CloudTestEnvironment.h"

#include <QJsonDocument>
#include <QtTest>

using namespace vexa::pc;

namespace {

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

const QJsonObject kDevInfo{
    {"product", "KALVEN Vuro"}, {"branch", "XB_E"}, {"platform", "SSC339G"},
    {"version", "1.2.3.4"},     {"sn", "SN0001"},
};
const QByteArray kDevInfoText =
    R"("branch":"XB_E","platform":"SSC339G","product":"KALVEN Vuro","sn":"SN0001","version":"1.2.3.4")";

}  // namespace

// The bodies of reports 1 to 4 as the statistics server receives them (keys sorted, compact).
class TestFixedReportBody : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpCloudTestEnvironment(); }

    void devStatus_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("flicker");
        QTest::addColumn<QByteArray>("settings");
        // Factor texts: Python's "%.3g" of the factor.
        QTest::newRow("all off")
            << false << false << 1.0 << 0 << 0
            << QByteArray(
                   R"("anti_flicker_mode":"OFF",)" + kDevInfoText
                   + R"(,"hp_ts_mode":"OFF","hp_zoom_mode":"OFF","hp_zoom_set_ratio_mode":"1","track_mode":"NORMAL")");
        QTest::newRow("50Hz headroom")
            << true << false << 1.5 << 1 << 1
            << QByteArray(
                   R"("anti_flicker_mode":"50Hz",)" + kDevInfoText
                   + R"(,"hp_ts_mode":"ON","hp_zoom_mode":"OFF","hp_zoom_set_ratio_mode":"1.5","track_mode":"HEADROOM")");
        QTest::newRow("60Hz motion")
            << false << true << 1.3333 << 2 << 2
            << QByteArray(
                   R"("anti_flicker_mode":"60Hz",)" + kDevInfoText
                   + R"(,"hp_ts_mode":"OFF","hp_zoom_mode":"ON","hp_zoom_set_ratio_mode":"1.33","track_mode":"MOTION")");
        QTest::newRow("failed read, other mode")
            << true << true << 10.55 << 7 << -1
            << QByteArray(
                   R"("anti_flicker_mode":"OFF",)" + kDevInfoText
                   + R"(,"hp_ts_mode":"ON","hp_zoom_mode":"ON","hp_zoom_set_ratio_mode":"10.6","track_mode":"MOTION")");
        QTest::newRow("unknown flicker value")
            << false << false << 2.0 << 0 << 3
            << QByteArray(
                   R"("anti_flicker_mode":"OFF",)" + kDevInfoText
                   + R"(,"hp_ts_mode":"OFF","hp_zoom_mode":"OFF","hp_zoom_set_ratio_mode":"2","track_mode":"NORMAL")");
    }

    void devStatus()
    {
        QFETCH(bool, lock);
        QFETCH(bool, zoom);
        QFETCH(double, factor);
        QFETCH(int, track);
        QFETCH(int, flicker);
        QFETCH(QByteArray, settings);
        FixedReportBody::DevStatus status;
        status.gestureTargetLock = lock;
        status.gestureZoom = zoom;
        status.gestureZoomFactor = factor;
        status.trackMode = track;
        status.antiFlicker = flicker;
        const QJsonObject expected = QJsonDocument::fromJson("{" + settings + "}").object();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(FixedReportBody::devStatus(kDevInfo, status), expected);
    }

    void functionCount_data()
    {
        QTest::addColumn<int>("use");
        QTest::addColumn<QByteArray>("actype");
        QTest::newRow("initial position")
            << int(FixedReportBody::UseInitialPosition) << QByteArray("Initial Position");
        QTest::newRow("zoom factor")
            << int(FixedReportBody::UseZoomFactor) << QByteArray("Zoom Factor");
        QTest::newRow("resume") << int(FixedReportBody::UseResume) << QByteArray("Resume");
        QTest::newRow("sleep") << int(FixedReportBody::UseSleep) << QByteArray("Sleep");
    }

    void functionCount()
    {
        QFETCH(int, use);
        QFETCH(QByteArray, actype);
        const QJsonObject body = FixedReportBody::functionCount(kDevInfo,
                                                                FixedReportBody::FunctionUse(use));
        QCOMPARE(compact(body), R"({"actype":")" + actype + R"(",)" + kDevInfoText + "}");
    }

    void appSettings_data()
    {
        QTest::addColumn<bool>("hotkey");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("both off")
            << false << false
            << QByteArray(
                   R"("global_hotkey_mode":"OFF","pcsn":"%1","preset_mode":"ON","remote_controller_mode":"OFF")");
        QTest::newRow("hot keys")
            << true << false
            << QByteArray(
                   R"("global_hotkey_mode":"ON","pcsn":"%1","preset_mode":"ON","remote_controller_mode":"OFF")");
        QTest::newRow("remote")
            << false << true
            << QByteArray(
                   R"("global_hotkey_mode":"OFF","pcsn":"%1","preset_mode":"ON","remote_controller_mode":"ON")");
    }

    void appSettings()
    {
        QFETCH(bool, hotkey);
        QFETCH(bool, remote);
        QFETCH(QByteArray, expected);
        expected.replace("%1", test::machineIdText());
        QCOMPARE(compact(FixedReportBody::appSettings(hotkey, remote)), "{" + expected + "}");
    }

    void devNum()
    {
        QCOMPARE(compact(FixedReportBody::devNum(3)),
                 R"({"devnum":3,"pcsn":")" + test::machineIdText() + R"("})");
        QCOMPARE(compact(FixedReportBody::devNum(0)),
                 R"({"devnum":0,"pcsn":")" + test::machineIdText() + R"("})");
    }
};

QTEST_GUILESS_MAIN(TestFixedReportBody)
#include "tst_fixedreportbody.moc"
