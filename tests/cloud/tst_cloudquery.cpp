#include "cloud/CloudJobs.h"
#include "cloud/QueryFromServer.h"
#include "comm/GlobalParams.h"

#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/cloud/FakeCloud.h"
#include "tests/cloud/QueryReceiver.h"
#include "tests/package/LogCapture.h"

#include <QJsonDocument>
#include <QPointer>

#include <QtTest>
#include <memory>

using namespace vexa::pc;
using test::FakeCloud;

namespace {

constexpr int kJobEndMs = 20000;

using Receiver = test::QueryReceiver;

// An application-installer query as the main window asks it.
const QJsonObject kInstallerQuery{
    {"product", "Kalven_vuro_pc"},
    {"branch", "XB_E"},
    {"platform", "Win_x64"},
    {"status", "release"},
    {"version", "1.3.8.15"},
    {"seqid", "abc"},
    {"pkg_type", 0},
};

// A firmware query as the settings panel asks it: the camera's own description.
const QJsonObject kFirmwareQuery{
    {"product", "Kalven_vuro_2P"},
    {"branch", "XB_E"},
    {"platform", "SSC339G"},
    {"status", "test"},
    {"version", "1.2.3.0"},
    {"seqid", "7"},
    {"devsn", "SN9"},
    {"systype", 1},
    {"socver", "1"},
};

QSharedPointer<QString> slotName()
{
    return QSharedPointer<QString>::create(QStringLiteral("onInfoFromServer"));
}

void runJob(QueryFromServer* job)
{
    CloudJobs::start(job);
    QVERIFY(CloudJobs::waitForDone(kJobEndMs));
    // The result is posted to this thread before the job ends.
    QCoreApplication::sendPostedEvents();
}

QStringList warningsAndWorse(const test::LogCapture& log)
{
    return log.messages(QtWarningMsg) + log.messages(QtCriticalMsg);
}

}  // namespace

// The firmware and installer query against the fake cloud: what is asked, what reaches the
// named slot, and that a missing or deleted receiver gets nothing.
class TestCloudQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::setUpCloudTestEnvironment();
        m_cloud = std::make_unique<FakeCloud>();
        QVERIFY(m_cloud->isUp());
    }

    void init()
    {
        QVERIFY(m_cloud->configure({}));
        m_cloud->becomeTheCloud();
    }

    void requestBody_data()
    {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("installer")
            << kInstallerQuery << 0
            << QByteArray(
                   R"({"branch":"XB_E","device_info":"","latest":"true","pkg_type":0,"platform":"Win_x64",)"
                   R"("product":"Kalven_vuro_pc","seqid":"abc","status":"release","version":"1.3.8.15"})");
        QTest::newRow("firmware")
            << kFirmwareQuery << 1
            << QByteArray(
                   R"({"branch":"XB_E","device_info":"","devsn":"SN9","latest":"true","pc_version":"1.3.8.15",)"
                   R"("platform":"SSC339G","product":"Kalven_vuro_2P","seqid":"7","socver":"1",)"
                   R"("status":"test","systype":1,"version":"1.2.3.0"})");
    }

    void requestBody()
    {
        QFETCH(QJsonObject, query);
        QFETCH(int, type);
        QFETCH(QByteArray, expected);
        Receiver receiver;
        runJob(new QueryFromServer(query, QueryFromServer::QueryInfoType(type), &receiver,
                                   slotName()));
        QTRY_COMPARE(m_cloud->requests().size(), 1);
        const QJsonObject request = m_cloud->requests().first();
        QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(request.value("path").toString(), QStringLiteral("/firmware/dev_query/"));
        QCOMPARE(request.value("body").toString().toUtf8(), expected);
        const QJsonObject headers = request.value("headers").toObject();
        QCOMPARE(headers.value("accept").toString(), QStringLiteral("application/json"));
        QCOMPARE(headers.value("content-type").toString(), QStringLiteral("application/json"));
        QCOMPARE(headers.value("charset").toString(), QStringLiteral("utf-8"));
        QCOMPARE(headers.value("content-length").toString(), QString::number(expected.size()));
    }

    void result_data()
    {
        QTest::addColumn<QStringList>("cloudArguments");
        QTest::addColumn<QString>("version");  // of the delivered package; empty: empty object
        QTest::addColumn<QStringList>("logged");

        const QStringList none;
        QTest::newRow("newest firmware")
            << QStringList{"--offer", "version=1.2.4.0", "--offer", "status=release"} << "1.2.4.0"
            << none;
        QTest::newRow("slow but in time") << QStringList{"--fault", "query-slow", "--delay-ms",
                                                         "300",     "--offer",    "version=1.2.4.1"}
                                          << "1.2.4.1" << none;
        QTest::newRow("no answer") << QStringList{"--fault", "query-silent"} << "" << none;
        QTest::newRow("too slow") << QStringList{"--fault", "query-slow", "--delay-ms", "4000"}
                                  << "" << none;
        QTest::newRow("status 404") << QStringList{"--fault", "query-404"} << "" << none;
        QTest::newRow("invalid json") << QStringList{"--fault", "query-invalid-json"} << ""
                                      << QStringList{"The response is an invalid json"};
        // Refusals by error code are logged at debug level only.
        QTest::newRow("code as text")
            << QStringList{"--query-reply", R"({"errorcode":"200","packages":[]})"} << "" << none;
        QTest::newRow("two packages")
            << QStringList{"--query-reply", R"({"errorcode":200,"packages":[{},{}]})"} << ""
            << QStringList{"response json error in key word: packages"};
        QTest::newRow("other branch")
            << QStringList{"--offer", "branch=XB_F"} << "" << QStringList{"Firmware info error"};
        QTest::newRow("debug build for a test query")
            << QStringList{"--offer", "status=debug"} << "" << QStringList{"Firmware info error"};
        // Wrong size or MD5 is the downloader's business; the query passes the offer on.
        QTest::newRow("wrong md5 passes")
            << QStringList{"--fault", "wrong-md5", "--offer", "version=1.2.5.0"} << "1.2.5.0"
            << none;
    }

    void result()
    {
        QFETCH(QStringList, cloudArguments);
        QFETCH(QString, version);
        QFETCH(QStringList, logged);
        QVERIFY(m_cloud->configure(cloudArguments));
        Receiver receiver;
        test::LogCapture log;
        runJob(new QueryFromServer(kFirmwareQuery, QueryFromServer::QueryFirmware, &receiver,
                                   slotName()));
        QCOMPARE(receiver.results.size(), 1);
        const QJsonObject package = receiver.results.first();
        QCOMPARE(package.value("version").toString(), version);
        QCOMPARE(package.isEmpty(), version.isEmpty());
        if (!package.isEmpty()) {
            QCOMPARE(package.value("url").toString(), m_cloud->url("/packages/package.bin"));
            QVERIFY(package.contains("md5"));
            QVERIFY(package.contains("pkgsize"));
        }
        QCOMPARE(warningsAndWorse(log), logged);
    }

    void refusalLoggedAtDebug()
    {
        QVERIFY(m_cloud->configure(
            {"--query-reply", R"({"errorcode":403,"reason":"unknown product"})"}));
        Receiver receiver;
        test::LogCapture log;
        runJob(new QueryFromServer(kInstallerQuery, QueryFromServer::QueryPcSoftware, &receiver,
                                   slotName()));
        QCOMPARE(receiver.results, QList<QJsonObject>{QJsonObject()});
        QVERIFY(log.messages(QtDebugMsg).contains("Error reason = unknown product"));
    }

    void unreachableServer()
    {
        GlobalParams::get().fw_query_url =
            QStringLiteral("http://127.0.0.1:%1/firmware/dev_query/").arg(test::closedPort());
        Receiver receiver;
        test::LogCapture log;
        runJob(new QueryFromServer(kFirmwareQuery, QueryFromServer::QueryFirmware, &receiver,
                                   slotName()));
        QCOMPARE(receiver.results, QList<QJsonObject>{QJsonObject()});
        QCOMPARE(warningsAndWorse(log), QStringList{"Connecting timeout"});
    }

    void emptyUrlDeliversNothing()
    {
        GlobalParams::get().fw_query_url.clear();
        Receiver receiver;
        test::LogCapture log;
        QElapsedTimer clock;
        clock.start();
        runJob(new QueryFromServer(kFirmwareQuery, QueryFromServer::QueryFirmware, &receiver,
                                   slotName()));
        QCOMPARE(log.messages(QtCriticalMsg), QStringList{"Start http client request failed"});
        // It ends at once instead of waiting for a time-out.
        QVERIFY(clock.elapsed() < test::kTestConnectingMs);
        expectOnlyTheNextAnswer(receiver);
    }

    void unknownTypeDeliversNothing()
    {
        test::LogCapture log;
        runJob(new QueryFromServer());
        QCOMPARE(log.messages(QtCriticalMsg), QStringList{"Unknown type = 2"});
        Receiver receiver;
        runJob(new QueryFromServer(kInstallerQuery, QueryFromServer::QueryInfoType(7), &receiver,
                                   slotName()));
        expectOnlyTheNextAnswer(receiver);
        // Only the query of that answer reached the cloud.
        QTRY_COMPARE(m_cloud->requests().size(), 1);
    }

    void nullReceiver()
    {
        test::LogCapture log;
        runJob(new QueryFromServer(kFirmwareQuery, QueryFromServer::QueryFirmware, nullptr,
                                   slotName()));
        QTRY_COMPARE(m_cloud->requests().size(), 1);
        QCOMPARE(warningsAndWorse(log), QStringList());
    }

    // The settings panel can be deleted while its query is under way: the answer must not
    // reach the deleted object.
    void receiverDeletedInFlight()
    {
        QVERIFY(m_cloud->configure({"--fault", "query-slow", "--delay-ms", "500"}));
        auto* doomed = new Receiver;
        test::LogCapture log;
        CloudJobs::start(new QueryFromServer(kFirmwareQuery, QueryFromServer::QueryFirmware, doomed,
                                             slotName()));
        QTRY_COMPARE(m_cloud->requests().size(), 1);
        delete doomed;
        QVERIFY(CloudJobs::waitForDone(kJobEndMs));
        Receiver survivor;
        expectOnlyTheNextAnswer(survivor);
        QCOMPARE(log.messages(QtDebugMsg).filter("Receiver is gone").size(), 1);
    }

    // A deferred-delete sweep on the receiver's thread (QTest::qWait and qWaitFor make one
    // after each pass of events, and so does Qt around nested loops) may come between the job's
    // end and the delivery of its answer: the answer must still arrive.
    void answerOutlastsADeferredDeleteSweep()
    {
        Receiver receiver;
        CloudJobs::start(new QueryFromServer(kFirmwareQuery, QueryFromServer::QueryFirmware,
                                             &receiver, slotName()));
        QVERIFY(CloudJobs::waitForDone(kJobEndMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(receiver.results.size(), 1);
        QCOMPARE(receiver.results.first().value("version").toString(), QStringLiteral("1.2.3.0"));
    }

private:
    // Sends one more query that succeeds (with the cloud as configured): its answer is posted after
    // anything an earlier job posted, so when it arrives as the receiver's first, nothing came
    // before it.
    void expectOnlyTheNextAnswer(Receiver& receiver)
    {
        m_cloud->becomeTheCloud();
        CloudJobs::start(new QueryFromServer(kFirmwareQuery, QueryFromServer::QueryFirmware,
                                             &receiver, slotName()));
        QTRY_COMPARE(receiver.results.size(), 1);
        // The fake cloud offers the version asked about.
        QCOMPARE(receiver.results.first().value("version").toString(), QStringLiteral("1.2.3.0"));
    }

    std::unique_ptr<FakeCloud> m_cloud;
};

QTEST_GUILESS_MAIN(TestCloudQuery)
#include "tst_cloudquery.moc"
