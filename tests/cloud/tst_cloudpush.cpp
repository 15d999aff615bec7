#include "cloud/CloudJobs.h"
#include "cloud/FixedReportBody.h"
#include "cloud/PushToServer.h"
#include "cloud/StatisticsServer.h"

#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/cloud/FakeCloud.h"
#include "tests/package/LogCapture.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSysInfo>

#include <QtTest>
#include <memory>

using namespace vexa::pc;
using test::FakeCloud;

namespace {

// Long enough for any job of these tests, including one that waits out its guard.
constexpr int kJobEndMs = 20000;

void runJob(PushToServer* job)
{
    CloudJobs::start(job);
    QVERIFY(CloudJobs::waitForDone(kJobEndMs));
}

QStringList warningsAndWorse(const test::LogCapture& log)
{
    return log.messages(QtWarningMsg) + log.messages(QtCriticalMsg);
}

}  // namespace

// The fixed reports against the fake cloud on loopback: paths, bodies, headers, and what each
// kind of answer leaves in the log.
class TestCloudPush : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::setUpCloudTestEnvironment();
        // A country of its own, so that the expected text does not depend on the machine.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
        m_cloud = std::make_unique<FakeCloud>();
        QVERIFY(m_cloud->isUp());
    }

    void init()
    {
        QVERIFY(m_cloud->configure({}));
        m_cloud->becomeTheCloud();
    }

    void reportArrives_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("expected");  // %C country, %S system

        const QJsonObject devInfo{{"product", "KALVEN Sela4K"},
                                  {"branch", "XB_E"},
                                  {"platform", "SSC339G"},
                                  {"version", "2.0.1.7"},
                                  {"sn", "A1B2"}};
        FixedReportBody::DevStatus status;
        status.gestureTargetLock = true;
        status.gestureZoomFactor = 1.8;
        status.trackMode = 1;
        status.antiFlicker = 2;

        QTest::newRow("0 device information")
            << 0 << devInfo << "/dev/submit/"
            << QByteArray(
                   R"({"branch":"XB_E","country":"%C","platform":"SSC339G","product":"KALVEN Sela4K",)"
                   R"("sn":"A1B2","system":"%S","version":"2.0.1.7"})");
        QTest::newRow("1 device status")
            << 1 << FixedReportBody::devStatus(devInfo, status) << "/dev/status/submit/"
            << QByteArray(
                   R"({"anti_flicker_mode":"60Hz","branch":"XB_E","country":"%C","hp_ts_mode":"ON",)"
                   R"("hp_zoom_mode":"OFF","hp_zoom_set_ratio_mode":"1.8","platform":"SSC339G",)"
                   R"("product":"KALVEN Sela4K","sn":"A1B2","system":"%S","track_mode":"HEADROOM",)"
                   R"("version":"2.0.1.7"})");
        QTest::newRow("2 function count")
            << 2 << FixedReportBody::functionCount(devInfo, FixedReportBody::UseSleep)
            << "/dev/function/count/"
            << QByteArray(
                   R"({"actype":"Sleep","branch":"XB_E","country":"%C","platform":"SSC339G",)"
                   R"("product":"KALVEN Sela4K","sn":"A1B2","system":"%S","version":"2.0.1.7"})");
        QTest::newRow("3 application settings")
            << 3 << FixedReportBody::appSettings(true, false) << "/vistrel/status/submit/"
            << QByteArray(
                   R"({"country":"%C","global_hotkey_mode":"ON","pcsn":"%P","preset_mode":"ON",)"
                   R"("remote_controller_mode":"OFF","system":"%S"})");
        QTest::newRow("4 number of cameras")
            << 4 << FixedReportBody::devNum(2) << "/vistrel/devnum/stat/"
            << QByteArray(R"({"country":"%C","devnum":2,"pcsn":"%P","system":"%S"})");
    }

    void reportArrives()
    {
        QFETCH(int, type);
        QFETCH(QJsonObject, body);
        QFETCH(QString, path);
        QFETCH(QByteArray, expected);
        test::LogCapture log;

        runJob(new PushToServer(body, PushToServer::PushInfoType(type)));

        QTRY_COMPARE(m_cloud->requests().size(), 1);
        const QJsonObject request = m_cloud->requests().first();
        expected.replace("%C", "Switzerland");
        expected.replace("%S", (QSysInfo::productType() + QSysInfo::productVersion()).toUtf8());
        expected.replace("%P", test::machineIdText());
        QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(request.value("path").toString(), path);
        QCOMPARE(request.value("body").toString().toUtf8(), expected);
        const QJsonObject headers = request.value("headers").toObject();
        QCOMPARE(headers.value("accept").toString(), QStringLiteral("application/json"));
        QCOMPARE(headers.value("content-type").toString(), QStringLiteral("application/json"));
        QCOMPARE(headers.value("charset").toString(), QStringLiteral("utf-8"));
        QCOMPARE(headers.value("content-length").toString(), QString::number(expected.size()));
        QCOMPARE(warningsAndWorse(log), QStringList());
    }

    void originKeysAreTheJobs()
    {
        runJob(new PushToServer({{"country", "Atlantis"}, {"system", "abacus"}, {"devnum", 1}},
                                PushToServer::PushDevNum));
        QTRY_COMPARE(m_cloud->requests().size(), 1);
        const QJsonObject sent =
            QJsonDocument::fromJson(m_cloud->requests().first().value("body").toString().toUtf8())
                .object();
        QCOMPARE(sent.value("country").toString(), QStringLiteral("Switzerland"));
        // Product type and version joined without any separator.
        QCOMPARE(sent.value("system").toString(),
                 QSysInfo::productType() + QSysInfo::productVersion());
    }

    void defaultJobSendsNothing()
    {
        test::LogCapture log;
        runJob(new PushToServer());
        runJob(new PushToServer({{"devnum", 1}}, PushToServer::PushInfoType(-1)));
        runJob(new PushToServer({{"devnum", 1}}, PushToServer::PushInfoType(9)));
        QCOMPARE(log.messages(QtCriticalMsg),
                 (QStringList{"Unknown type = 5", "Unknown type = -1", "Unknown type = 9"}));
        // The fake cloud prints every request it gets; an echo request shows the output is
        // complete up to here.
        runJob(new PushToServer({{"devnum", 0}}, PushToServer::PushDevNum));
        QTRY_COMPARE(m_cloud->requests().size(), 1);
        QCOMPARE(m_cloud->requests().first().value("path").toString(),
                 QStringLiteral("/vistrel/devnum/stat/"));
    }

    void answer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("logged");  // warnings and criticals

        QTest::newRow("accepted") << 200 << R"({"errorcode":200})" << QStringList();
        QTest::newRow("accepted with reason")
            << 200 << R"({"errorcode":200,"reason":"fine"})" << QStringList();
        QTest::newRow("code as text")
            << 200 << R"({"errorcode":"200"})" << QStringList{"Error reason = "};
        QTest::newRow("refused with reason")
            << 200 << R"({"errorcode":500,"reason":"quota exceeded"})"
            << QStringList{"Error reason = quota exceeded"};
        QTest::newRow("no code") << 200 << R"({"reason":"who knows"})"
                                 << QStringList{"Error reason = who knows"};
        QTest::newRow("status 404") << 404 << R"({"errorcode":200})" << QStringList();
        QTest::newRow("status 500") << 500 << "oops" << QStringList();
        QTest::newRow("empty object")
            << 200 << "{}" << QStringList{"The response is an invalid json"};
        QTest::newRow("array") << 200 << R"([{"errorcode":200}])"
                               << QStringList{"The response is an invalid json"};
        QTest::newRow("not json") << 200 << "errorcode=200"
                                  << QStringList{"The response is an invalid json"};
        QTest::newRow("empty body") << 200 << "" << QStringList{"The response is an invalid json"};
    }

    void answer()
    {
        QFETCH(int, status);
        QFETCH(QString, reply);
        QFETCH(QStringList, logged);
        QVERIFY(m_cloud->configure(
            {"--report-status", QString::number(status), "--report-reply", reply}));
        test::LogCapture log;
        runJob(new PushToServer({{"devnum", 1}}, PushToServer::PushDevNum));
        QTRY_COMPARE(m_cloud->requests().size(), 1);
        QCOMPARE(warningsAndWorse(log), logged);
    }

    void unreachableServer()
    {
        StatisticsServer::setBaseForTesting(
            QStringLiteral("http://127.0.0.1:%1").arg(test::closedPort()));
        test::LogCapture log;
        QElapsedTimer clock;
        clock.start();
        runJob(new PushToServer({{"devnum", 1}}, PushToServer::PushDevNum));
        QCOMPARE(warningsAndWorse(log), QStringList{"Connecting timeout: PushToServer failed"});
        QVERIFY(clock.elapsed() >= test::kTestConnectingMs * 9 / 10);
    }

    void silentServer()
    {
        QVERIFY(m_cloud->configure({"--fault", "report-silent"}));
        test::LogCapture log;
        QElapsedTimer clock;
        clock.start();
        runJob(new PushToServer({{"devnum", 1}}, PushToServer::PushDevNum));
        // A coarse timer may fire up to 5 % early.
        QVERIFY(clock.elapsed() >= test::kTestJobGuardMs * 9 / 10);
        QTRY_COMPARE(m_cloud->requests().size(), 1);
        QCOMPARE(warningsAndWorse(log), QStringList());
    }

    void requestCannotStart()
    {
        StatisticsServer::setBaseForTesting(QStringLiteral("http://bad host:1"));
        test::LogCapture log;
        runJob(new PushToServer({{"devnum", 1}}, PushToServer::PushDevNum));
        // The job still waits; its connecting time-out ends it.
        QCOMPARE(log.messages(QtCriticalMsg), QStringList{"Start http client request failed"});
        QCOMPARE(log.messages(QtWarningMsg),
                 QStringList{"Connecting timeout: PushToServer failed"});
    }

    // A host under ".invalid" never resolves: nothing is sent, and the log says why once
    // rather than a time-out per report.
    void placeholderHostSendsNothing()
    {
        StatisticsServer::setBaseForTesting(QStringLiteral("http://stats.kalven.invalid:10007"));
        test::LogCapture log;
        runJob(new PushToServer({{"devnum", 1}}, PushToServer::PushDevNum));
        runJob(new PushToServer({{"pcsn", "x"}}, PushToServer::PushAppSettings));
        QCOMPARE(log.messages(QtInfoMsg).filter("placeholder"),
                 QStringList{"Statistics host stats.kalven.invalid is a placeholder of the build: "
                             "usage reports are not sent"});
        QCOMPARE(warningsAndWorse(log), QStringList());
        QCOMPARE(log.messages(QtDebugMsg).filter("Host not found"), QStringList());
    }

    void builtInPlaceholderHost()
    {
        StatisticsServer::setBaseForTesting(QString());
        if (!StatisticsServer::url(QString()).host().endsWith(QLatin1String(".invalid")))
            QSKIP("built with a statistics host");
        QVERIFY(!StatisticsServer::reportsEnabled());
    }

private:
    std::unique_ptr<FakeCloud> m_cloud;
};

QTEST_GUILESS_MAIN(TestCloudPush)
#include "tst_cloudpush.moc"
