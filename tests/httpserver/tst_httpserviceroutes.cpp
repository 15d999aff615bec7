// Routing, progress reports and refusals of the local HTTP service, with Python's http.client
// and curl as the cameras.
#include "tests/httpserver/ServiceRig.h"
#include "tests/package/LogCapture.h"

#include "comm/GlobalParams.h"

#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

struct Progress
{
    int type;
    QString uuid;
    QString msg;
    bool operator==(const Progress& o) const
    {
        return type == o.type && uuid == o.uuid && msg == o.msg;
    }
};

// Receives GlobalParams::devUpgradeProgress on the test's thread, as the upgrade dialog does.
class ProgressReceiver : public QObject
{
    Q_OBJECT

public:
    QList<Progress> received;

public slots:
    void onProgress(GlobalParams::UgProgressEnum type, const QString& uuid, const QString& msg)
    {
        QCOMPARE(QThread::currentThread(), thread());
        received.append({int(type), uuid, msg});
    }
};

QJsonObject result(int errorcode, const QString& reason)
{
    return {{"errorcode", errorcode}, {"reason", reason}};
}

}  // namespace

class TestHttpServiceRoutes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void progressReport_data();
    void progressReport();
    void progressRefused_data();
    void progressRefused();
    void notSupported_data();
    void notSupported();
    void peersOutsideThePoolGetNoAnswer_data();
    void peersOutsideThePoolGetNoAnswer();
    void oversizedBodyGetsNoAnswer();
    void occupiedPort();

private:
    std::unique_ptr<ServiceThread> m_service;
    std::unique_ptr<CameraPeer> m_peer;
    ProgressReceiver m_receiver;
};

void TestHttpServiceRoutes::initTestCase()
{
    setUpServiceEnvironment();
    connect(&GlobalParams::get(), &GlobalParams::devUpgradeProgress, &m_receiver,
            &ProgressReceiver::onProgress);
    m_service = std::make_unique<ServiceThread>(freePort());
    QVERIFY(m_service->waitListening());
    m_peer = std::make_unique<CameraPeer>(m_service->port());
}

void TestHttpServiceRoutes::init()
{
    m_receiver.received.clear();
}

void TestHttpServiceRoutes::cleanupTestCase()
{
    m_peer.reset();
    m_service.reset();
}

void TestHttpServiceRoutes::progressReport_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("msg");

    QTest::newRow("started") << "/"
                             << R"({"cmd":"UpgradeProgress","type":0,"uuid":"cam-1","msg":"go"})"
                             << 0 << "cam-1"
                             << "go";
    QTest::newRow("any path") << "/upgrade/report?x=1"
                              << R"({"cmd":"UpgradeProgress","type":3,"uuid":"cam-1","msg":"done"})"
                              << 3 << "cam-1"
                              << "done";
    QTest::newRow("last kind") << "/"
                               << R"({"cmd":"UpgradeProgress","type":4,"uuid":"u","msg":""})" << 4
                               << "u"
                               << "";
    QTest::newRow("type not a number")
        << "/"
        << R"({"cmd":"UpgradeProgress","type":"1","uuid":"u","msg":"m"})" << 0 << "u"
        << "m";
    QTest::newRow("texts not strings")
        << "/"
        << R"({"cmd":"UpgradeProgress","type":4,"uuid":5,"msg":null})" << 4 << ""
        << "";
    QTest::newRow("non-ascii message")
        << "/"
        << QString::fromUtf8(
               R"({"cmd":"UpgradeProgress","type":2,"uuid":"u","msg":"Schritt ½ – ok"})")
        << 2 << "u" << QString::fromUtf8("Schritt ½ – ok");
}

void TestHttpServiceRoutes::progressReport()
{
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(int, type);
    QFETCH(QString, uuid);
    QFETCH(QString, msg);

    const QJsonObject answer = m_peer->send("POST", path, kCameraAddress, body);

    QCOMPARE(answer.value("status").toInt(), 200);
    QCOMPARE(answer.value("headers").toObject().value("content-type").toString(),
             QStringLiteral("application/json"));
    QCOMPARE(CameraPeer::jsonBody(answer), result(200, "OK"));
    QTRY_COMPARE(m_receiver.received, (QList<Progress>{{type, uuid, msg}}));
}

void TestHttpServiceRoutes::progressRefused_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QJsonObject>("reply");

    QTest::newRow("no msg") << R"({"cmd":"UpgradeProgress","type":1,"uuid":"u"})"
                            << result(301, "Param error");
    QTest::newRow("no type") << R"({"cmd":"UpgradeProgress","uuid":"u","msg":"m"})"
                             << result(301, "Param error");
    QTest::newRow("other cmd") << R"({"cmd":"upgradeprogress","type":1,"uuid":"u","msg":"m"})"
                               << result(401, "Unknown cmd");
    QTest::newRow("no cmd") << R"({"type":1,"uuid":"u","msg":"m"})" << result(401, "Unknown cmd");
    QTest::newRow("not json") << "cmd=UpgradeProgress" << result(401, "Unknown cmd");
    QTest::newRow("array") << R"([{"cmd":"UpgradeProgress"}])" << result(401, "Unknown cmd");
    QTest::newRow("empty") << "" << result(401, "Unknown cmd");
    // Only the kinds of report there are reach the dialog.
    QTest::newRow("type past the kinds")
        << R"({"cmd":"UpgradeProgress","type":5,"uuid":"u","msg":"m"})"
        << result(301, "Param error");
    QTest::newRow("type far out")
        << R"({"cmd":"UpgradeProgress","type":2147483647,"uuid":"u","msg":"m"})"
        << result(301, "Param error");
    QTest::newRow("negative type") << R"({"cmd":"UpgradeProgress","type":-1,"uuid":"u","msg":"m"})"
                                   << result(301, "Param error");
}

void TestHttpServiceRoutes::progressRefused()
{
    QFETCH(QString, body);
    QFETCH(QJsonObject, reply);

    const QJsonObject answer = m_peer->send("POST", "/", kCameraAddress, body);

    QCOMPARE(answer.value("status").toInt(), 200);
    QCOMPARE(CameraPeer::jsonBody(answer), reply);
    // A report that does arrive afterwards is the only one passed on.
    m_peer->send("POST", "/", kCameraAddress,
                 R"({"cmd":"UpgradeProgress","type":1,"uuid":"u","msg":"after"})");
    QTRY_COMPARE(m_receiver.received, (QList<Progress>{{1, "u", "after"}}));
}

void TestHttpServiceRoutes::notSupported_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");

    QTest::newRow("delete") << "DELETE"
                            << "/download";
    QTest::newRow("put") << "PUT"
                         << "/query";
    QTest::newRow("other path") << "GET"
                                << "/firmware/list";
    QTest::newRow("prefix in the middle") << "GET"
                                          << "/x/download";
    QTest::newRow("case differs") << "GET"
                                  << "/Download";
}

void TestHttpServiceRoutes::notSupported()
{
    QFETCH(QString, method);
    QFETCH(QString, path);

    const QJsonObject answer = m_peer->send(method, path);

    QCOMPARE(answer.value("status").toInt(), 501);
    QCOMPARE(answer.value("body").toString(), QStringLiteral("Method is not support at present"));
    QVERIFY(!answer.value("headers").toObject().contains("content-type"));
}

void TestHttpServiceRoutes::peersOutsideThePoolGetNoAnswer_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("not a pool address") << "127.0.0.1";
    QTest::newRow("pool address nobody holds") << kUnownedPoolAddress;
    QTest::newRow("the computer's side of a camera link") << "127.0.0.20";
}

void TestHttpServiceRoutes::peersOutsideThePoolGetNoAnswer()
{
    QFETCH(QString, source);

    const QJsonObject report = m_peer->send(
        "POST", "/", source, R"({"cmd":"UpgradeProgress","type":1,"uuid":"u","msg":"m"})");
    const QJsonObject alive = m_peer->get("/common?cmd=1", source);
    const ToolRun curl = runTool(
        "curl", {"-s", "--interface", source, "-o", "/dev/null", "-w", "%{http_code}",
                 QString("http://127.0.0.1:%1/common?cmd=1").arg(m_service->port())});

    QCOMPARE(report, (QJsonObject{{"closed", true}}));
    QCOMPARE(alive, (QJsonObject{{"closed", true}}));
    QVERIFY(curl.finished);
    QCOMPARE(curl.out, QByteArray("000"));  // no HTTP answer at all
    // The same request from the camera is answered, and only its report arrives.
    QCOMPARE(CameraPeer::jsonBody(m_peer->get("/common?cmd=1")), result(200, "OK"));
    QTest::qWait(50);
    QCOMPARE(m_receiver.received, QList<Progress>());
}

void TestHttpServiceRoutes::oversizedBodyGetsNoAnswer()
{
    const QString padding(100 * 1024, QLatin1Char(' '));
    test::LogCapture log;

    const QJsonObject answer = m_peer->send(
        "POST", "/", kCameraAddress,
        R"({"cmd":"UpgradeProgress","type":1,"uuid":"u","msg":"m"})" + padding);

    QCOMPARE(answer, (QJsonObject{{"closed", true}}));
    QCOMPARE(m_receiver.received, QList<Progress>());
    // The service goes on answering.
    QCOMPARE(CameraPeer::jsonBody(m_peer->get("/common?cmd=1")), result(200, "OK"));
}

void TestHttpServiceRoutes::occupiedPort()
{
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::AnyIPv4, 0));
    test::LogCapture log;
    {
        ServiceThread second(occupant.serverPort());
        QTRY_VERIFY(!log.messages(QtCriticalMsg).isEmpty());
    }
    const QStringList critical = log.messages(QtCriticalMsg);
    QCOMPARE(critical.size(), 1);
    QVERIFY2(critical.first().startsWith("Start http server failed: "),
             qPrintable(critical.first()));
    QVERIFY(critical.first().size() > int(strlen("Start http server failed: ")));
    // The first service is unaffected.
    QCOMPARE(CameraPeer::jsonBody(m_peer->get("/common?cmd=1")), result(200, "OK"));
}

QTEST_GUILESS_MAIN(TestHttpServiceRoutes)
#include "tst_httpserviceroutes.moc"
