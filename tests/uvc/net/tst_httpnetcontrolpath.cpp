// The HTTP path of a camera in network mode against a stub camera on loopback: the exact
// requests of every operation, what each makes of the camera's answers, silence, refused and
// hanging connections, and addresses that must not be asked. Expected bodies and ids come from
// net_control_vectors.py.
#include "tests/support/TestSupport.h"
#include "tests/uvc/NetCameraFixture.h"
#include "uvc/net/HttpNetControlPath.h"
#include "uvc/net/NetJsonAnswer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpServer>
#include <QtTest>

#include <functional>

using namespace vexa::pc;
using test::NetCameraFixture;
using test::PeerProcess;

namespace {

// One camera operation, its result as a variant (text, bytes, JSON or number).
using NetCall = std::function<QVariant(UvcDevice&)>;

const QByteArray kSeqid = "000102030405060708090a0b0c0d0e0f1011121314151617";
const QByteArray kOkObject = R"({"errorcode":"200"})";
const QStringList kIncomplete{
    QStringLiteral("critical:The response is incomplete or longer than 65536 bytes")};
const QStringList kTooLong =
    QStringList{
        QStringLiteral("warning:HTTP body larger than the collect limit, message cut short: 65536")}
    + kIncomplete;
const QStringList kInvalid{QStringLiteral("critical:The response is an invalid json")};
const QStringList kShellFailed{QStringLiteral("critical:Execute shell cmd failed")};

// Raw literals here keep their quotes paired: moc reads them as plain strings.
QByteArray deviceInfoAnswer(const QByteArray& extra)
{
    return QByteArray(R"({"product":"Kalven_vuro_2P","branch":"XB_E","platform":"SSC339G",)"
                      R"("status":"release","version":"1.3.8.15","seqid":"SEQID"EXTRA})")
        .replace("SEQID", kSeqid)
        .replace("EXTRA", extra);
}

QByteArray compactJson(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact);
}

// A valid JSON object longer than any answer may be.
QByteArray oversizedObject()
{
    return QByteArray(R"({"version":"1.3.8.15","pad":"PAD"})")
        .replace("PAD", QByteArray(NetJsonAnswer::kMaxBytes, 'x'));
}

QStringList sortedHeaders(const QJsonObject& request)
{
    QStringList lines;
    for (const QJsonValue& h : request.value(QStringLiteral("headers")).toArray())
        lines << h[0].toString() + QStringLiteral(": ") + h[1].toString();
    lines.sort();
    return lines;
}

// A loopback port on which nobody listens.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

}  // namespace

Q_DECLARE_METATYPE(NetCall)

class TestHttpNetControlPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void endpointUrl_data();
    void endpointUrl();
    void upgradeBodyOfLinkAddress();
    void requestsOnTheWire_data();
    void requestsOnTheWire();
    void deviceInfoAnswers_data();
    void deviceInfoAnswers();
    void versionAndUuidAnswers_data();
    void versionAndUuidAnswers();
    void upgradeAndAddressAnswers_data();
    void upgradeAndAddressAnswers();
    void rebootAnswers_data();
    void rebootAnswers();
    void noConnectionIsNoSuccess();
    void connectingTimeOut();
    void addressNotUsable_data();
    void addressNotUsable();
    void guardsOfNetworkCamera();

private:
    void expectMessages(const QStringList& messages);
    void addAnswerRows(const char* name, const QString& path, const NetCall& call);
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_net->port); }

    std::unique_ptr<NetCameraFixture> m_net;
    std::unique_ptr<UvcDevice> m_camera;
};

void TestHttpNetControlPath::initTestCase()
{
    // Where the log download of the request table lands.
    QVERIFY(QDir().mkpath(test::useTemporaryDataFolder() + QStringLiteral("/log")));
    m_net = std::make_unique<NetCameraFixture>();
    QVERIFY2(m_net->port != 0, m_net->stub.errorOutput().constData());
}

void TestHttpNetControlPath::cleanupTestCase()
{
    m_camera.reset();
    m_net.reset();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

void TestHttpNetControlPath::init()
{
    GlobalParams::get().device_port = m_net->port;
    NetControlTimings::set(NetCameraFixture::shortTimings());
    m_camera = m_net->makeCamera();
    m_net->answer(QStringLiteral("/query_device_info"), 200, deviceInfoAnswer({}));
    for (const char* path : {"/start_upgrade", "/change_ip", "/run_shell_script"})
        m_net->answer(QLatin1String(path), 200, kOkObject);
    m_net->answer(QStringLiteral("/download_log"), 200, "archive");
    m_net->takeRequests();
}

// Each "level:text" for QTest::ignoreMessage.
void TestHttpNetControlPath::expectMessages(const QStringList& messages)
{
    for (const QString& message : messages) {
        const QString level = message.section(QLatin1Char(':'), 0, 0);
        const QString text = message.section(QLatin1Char(':'), 1);
        const QtMsgType type = level == QLatin1String("critical") ? QtCriticalMsg : QtWarningMsg;
        QTest::ignoreMessage(type, text.toUtf8().constData());
    }
}

void TestHttpNetControlPath::endpointUrl_data()
{
    QTest::addColumn<QString>("devIp");
    QTest::addColumn<QString>("url");
    QTest::newRow("link address") << "192.168.5.10"
                                  << "http://192.168.5.10:10086/query_device_info";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("host name") << "camera.example"
                               << "";
    QTest::newRow("address with a path") << "192.168.5.10/other"
                                         << "";
    QTest::newRow("address with a user") << "me@192.168.5.10"
                                         << "";
    QTest::newRow("IPv6") << "::1"
                          << "";
}

void TestHttpNetControlPath::endpointUrl()
{
    QFETCH(QString, devIp);
    QFETCH(QString, url);
    const QUrl made = HttpNetControlPath::endpointUrl(devIp, 10086, "/query_device_info");
    QCOMPARE(made.isValid() && !made.isEmpty(), !url.isEmpty());
    if (!url.isEmpty())
        QCOMPARE(made.toString(), url);
}

void TestHttpNetControlPath::upgradeBodyOfLinkAddress()
{
    const QByteArray body = HttpNetControlPath::upgradeBody(QStringLiteral("192.168.5.20"), 10086);
    QCOMPARE(body,
             QByteArray(R"({"server_ip":"192.168.5.20","server_mode":3,"server_port":10086})"));
    QCOMPARE(body.size(), 64);
}

void TestHttpNetControlPath::requestsOnTheWire_data()
{
    QTest::addColumn<NetCall>("call");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QByteArray>("body");

    const QString query = QStringLiteral("POST /query_device_info HTTP/1.1");
    const QString json = QStringLiteral("application/json");
    QTest::newRow("getDevVersion")
        << NetCall([](UvcDevice& d) { return d.getDevVersion(); }) << query << json << QByteArray();
    QTest::newRow("getDevUuid") << NetCall([](UvcDevice& d) { return d.getDevUuid(); }) << query
                                << json << QByteArray();
    QTest::newRow("getDevInfo") << NetCall([](UvcDevice& d) { return d.getDevInfo(); }) << query
                                << json << QByteArray();
    QTest::newRow("reqDevUpgrade")
        << NetCall([](UvcDevice& d) { return d.reqDevUpgrade(); }) << "POST /start_upgrade HTTP/1.1"
        << json << QByteArray(R"({"server_ip":"127.0.0.20","server_mode":3,"server_port":10086})");
    QTest::newRow("reqDevChangeIpAddr")
        << NetCall(
               [](UvcDevice& d) { return d.reqDevChangeIpAddr(QStringLiteral("192.168.5.10")); })
        << "POST /change_ip HTTP/1.1" << json
        << QByteArray(R"({"device_ip":"192.168.5.10","server_mode":3})");
    QTest::newRow("reqDevReboot") << NetCall([](UvcDevice& d) { return d.reqDevReboot(); })
                                  << "POST /run_shell_script HTTP/1.1"
                                  << "text/plain" << QByteArray("reboot");
    QTest::newRow("getDevLogFile") << NetCall([](UvcDevice& d) { return d.getDevLogFile(); })
                                   << "GET /download_log HTTP/1.1" << QString() << QByteArray();
}

// Exactly the request of the camera's API: line, every header as sent, body.
void TestHttpNetControlPath::requestsOnTheWire()
{
    QFETCH(NetCall, call);
    QFETCH(QString, line);
    QFETCH(QString, contentType);
    QFETCH(QByteArray, body);

    call(*m_camera);
    const QList<QJsonObject> requests = m_net->takeRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].value(QStringLiteral("line")).toString(), line);
    QStringList expected{QStringLiteral("connection: close"), QStringLiteral("host: ") + host()};
    if (!contentType.isEmpty()) {
        expected << QStringLiteral("accept: application/json")
                 << QStringLiteral("content-type: ") + contentType
                 << QStringLiteral("charset: utf-8")
                 << QStringLiteral("content-length: %1").arg(body.size());
    }
    expected.sort();
    QCOMPARE(sortedHeaders(requests[0]), expected);
    QCOMPARE(QByteArray::fromHex(requests[0].value(QStringLiteral("body")).toString().toLatin1()),
             body);
}

void TestHttpNetControlPath::deviceInfoAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("info");  // compact JSON; empty for none
    QTest::addColumn<QStringList>("messages");

    const QByteArray base = QByteArray(R"({"branch":"XB_E","platform":"SSC339G",)"
                                       R"("product":"Kalven_vuro_2P","seqid":"SEQID",)"
                                       R"("status":"release","version":"1.3.8.15",)")
                                .replace("SEQID", kSeqid);
    QTest::newRow("no devsn") << deviceInfoAnswer(R"(,"systype":1,"socver":2)") << QStringList()
                              << base + R"("devsn":"11121314151617","socver":2,"systype":1})"
                              << QStringList();
    QTest::newRow("empty devsn") << deviceInfoAnswer(R"(,"devsn":"","systype":2)") << QStringList()
                                 << base + R"("devsn":"11121314151617","socver":0,"systype":2})"
                                 << QStringList();
    QTest::newRow("devsn given") << deviceInfoAnswer(R"(,"devsn":"KV1234567890AB")")
                                 << QStringList()
                                 << base + R"("devsn":"KV1234567890AB","socver":0,"systype":0})"
                                 << QStringList();
    QTest::newRow("systype as text")
        << deviceInfoAnswer(R"(,"systype":"1","socver":"3")") << QStringList()
        << base + R"("devsn":"11121314151617","socver":0,"systype":0})" << QStringList();
    QTest::newRow("texts missing or numbers")
        << QByteArray(R"({"product":5,"seqid":"0a0b"})") << QStringList()
        << QByteArray(R"({"branch":"","devsn":"0a0b","platform":"","product":"","seqid":"0a0b",)"
                      R"("socver":0,"status":"","systype":0,"version":""})")
        << QStringList();
    QTest::newRow("no json") << QByteArray("not json") << QStringList() << QByteArray() << kInvalid;
    QTest::newRow("json array") << QByteArray("[1,2]") << QStringList() << QByteArray() << kInvalid;
    QTest::newRow("empty object") << QByteArray("{}") << QStringList() << QByteArray() << kInvalid;
    QTest::newRow("cut short") << deviceInfoAnswer({}) << QStringList{QStringLiteral("truncate")}
                               << QByteArray() << kIncomplete;
    QTest::newRow("too long") << oversizedObject() << QStringList() << QByteArray() << kTooLong;
    QTest::newRow("ends with the connection")
        << deviceInfoAnswer({}) << QStringList{QStringLiteral("nolength")}
        << base + R"("devsn":"11121314151617","socver":0,"systype":0})" << QStringList();
}

void TestHttpNetControlPath::deviceInfoAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, info);
    QFETCH(QStringList, messages);

    m_net->answer(QStringLiteral("/query_device_info"), 200, answer, options);
    expectMessages(messages);
    const QJsonObject got = m_camera->getDevInfo();
    if (info.isEmpty())
        QVERIFY(got.isEmpty());
    else
        QCOMPARE(QJsonDocument(got).toJson(QJsonDocument::Compact), compactJson(info));
}

void TestHttpNetControlPath::versionAndUuidAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("version");     // null for none
    QTest::addColumn<QByteArray>("uuidHex");  // empty for a null id

    QTest::newRow("full") << deviceInfoAnswer({}) << "1.3.8.15" << kSeqid;
    QTest::newRow("no version, no seqid")
        << QByteArray(R"({"product":"Kalven_sela"})") << QString() << QByteArray();
    QTest::newRow("version not text")
        << QByteArray(R"({"version":1})") << QString() << QByteArray();
    QTest::newRow("seqid with other characters")
        << QByteArray(R"({"version":"2.0.0.1","seqid":"00-01:02 zz 0a"})") << "2.0.0.1"
        << QByteArray("0001020a");
    QTest::newRow("seqid without digits")
        << QByteArray(R"({"version":"2.0.0.1","seqid":"xyz"})") << "2.0.0.1" << QByteArray();
}

void TestHttpNetControlPath::versionAndUuidAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, version);
    QFETCH(QByteArray, uuidHex);

    m_net->answer(QStringLiteral("/query_device_info"), 200, answer);
    const QString gotVersion = m_camera->getDevVersion();
    QCOMPARE(gotVersion.isNull(), version.isNull());
    QCOMPARE(gotVersion, version);
    const QByteArray uuid = m_camera->getDevUuid();
    QCOMPARE(uuid.isNull(), uuidHex.isEmpty());
    QCOMPARE(uuid.toHex(), uuidHex);
    QCOMPARE(m_net->takeRequests().size(), 2);  // one exchange each
}

void TestHttpNetControlPath::upgradeAndAddressAnswers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<NetCall>("call");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("messages");

    addAnswerRows("upgrade", QStringLiteral("/start_upgrade"),
                  [](UvcDevice& d) { return d.reqDevUpgrade(); });
    addAnswerRows("change ip", QStringLiteral("/change_ip"),
                  [](UvcDevice& d) { return d.reqDevChangeIpAddr(QStringLiteral("10.1.2.3")); });
}

void TestHttpNetControlPath::addAnswerRows(const char* name, const QString& path,
                                           const NetCall& call)
{
    const auto row = [&](const char* what) -> QTestData& {
        return QTest::newRow(qPrintable(
                   QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(what))))
               << path << call;
    };
    row("object") << QByteArray(R"({"ok":1})") << QStringList() << 0 << QStringList();
    row("empty object") << QByteArray("{}") << QStringList() << -1 << kInvalid;
    row("no json") << QByteArray("busy") << QStringList() << -1 << kInvalid;
    row("cut short") << kOkObject << QStringList{QStringLiteral("truncate")} << -1 << kIncomplete;
    row("too long") << oversizedObject() << QStringList() << -1 << kTooLong;
    // The camera is restarting or changing over: it has had the request.
    row("never answers") << QByteArray() << QStringList{QStringLiteral("silent")} << 0
                         << QStringList();
}

void TestHttpNetControlPath::upgradeAndAddressAnswers()
{
    QFETCH(QString, path);
    QFETCH(NetCall, call);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, options);
    QFETCH(int, result);
    QFETCH(QStringList, messages);

    m_net->answer(path, 200, answer, options);
    expectMessages(messages);
    QCOMPARE(call(*m_camera).toInt(), result);
}

void TestHttpNetControlPath::rebootAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("done") << kOkObject << QStringList() << QStringList();
    QTest::newRow("errorcode a number")
        << QByteArray(R"({"errorcode":200})") << QStringList() << kShellFailed;
    QTest::newRow("refused") << QByteArray(R"({"errorcode":"500"})") << QStringList()
                             << kShellFailed;
    QTest::newRow("no json") << QByteArray("rebooting") << QStringList() << kInvalid;
    QTest::newRow("never answers")
        << QByteArray() << QStringList{QStringLiteral("silent")} << QStringList();
}

// The answer only decides what is logged: the request went out.
void TestHttpNetControlPath::rebootAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, options);
    QFETCH(QStringList, messages);

    m_net->answer(QStringLiteral("/run_shell_script"), 200, answer, options);
    expectMessages(messages);
    QVERIFY(m_camera->reqDevReboot());
}

// Silence before any connection was made means the camera never heard the request.
void TestHttpNetControlPath::noConnectionIsNoSuccess()
{
    GlobalParams::get().device_port = closedPort();
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Require device to upgrade"));
    QTest::ignoreMessage(QtWarningMsg, "No connection: reqDevUpgrade failed");
    QCOMPARE(m_camera->reqDevUpgrade(), -1);
    QTest::ignoreMessage(QtWarningMsg, "No connection: reqDevChangeIpAddr failed");
    QCOMPARE(m_camera->reqDevChangeIpAddr(QStringLiteral("10.1.2.3")), -1);
    QTest::ignoreMessage(QtWarningMsg, "No connection: getDevLogFile failed");
    QCOMPARE(m_camera->getDevLogFile(), -1);
    QTest::ignoreMessage(QtWarningMsg, "No connection: getDevInfo failed");
    QVERIFY(m_camera->getDevInfo().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, "No connection: reqDevReboot failed");
    QVERIFY(m_camera->reqDevReboot());  // it could be started
}

void TestHttpNetControlPath::connectingTimeOut()
{
    PeerProcess backlog(QStringLiteral("raw_http_peer.py"), {QStringLiteral("backlog")});
    const quint16 port = backlog.waitForPort();
    QVERIFY2(port != 0, backlog.errorOutput().constData());
    GlobalParams::get().device_port = port;
    NetControlTimings::Values t = NetCameraFixture::shortTimings();
    t.connectingMs = 300;
    t.guardMs = 3000;
    t.exchangeLimitMs = 3000;
    NetControlTimings::set(t);

    QElapsedTimer clock;
    clock.start();
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Require device to upgrade"));
    QTest::ignoreMessage(QtWarningMsg, "Connecting timeout: reqDevUpgrade failed");
    QCOMPARE(m_camera->reqDevUpgrade(), -1);
    QVERIFY2(clock.elapsed() < 2500, "ended by the connecting time-out, not the guard");
    QTest::ignoreMessage(QtWarningMsg, "Connecting timeout: getDevVersion failed");
    QVERIFY(m_camera->getDevVersion().isNull());
    QTest::ignoreMessage(QtWarningMsg, "Connecting timeout: reqDevReboot failed");
    QVERIFY(m_camera->reqDevReboot());
}

void TestHttpNetControlPath::addressNotUsable_data()
{
    QTest::addColumn<QString>("devIp");
    QTest::newRow("none yet") << QString();
    QTest::newRow("host with a path") << "127.0.0.1/elsewhere";
    QTest::newRow("not an address") << "camera.example";
}

// Nothing is sent when the camera's address is no IPv4 address.
void TestHttpNetControlPath::addressNotUsable()
{
    QFETCH(QString, devIp);
    m_camera = m_net->makeCamera(devIp);
    const char* notStarted = "Start http client request failed";
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Require device to upgrade"));
    QTest::ignoreMessage(QtCriticalMsg, notStarted);
    QCOMPARE(m_camera->reqDevUpgrade(), -1);
    QTest::ignoreMessage(QtCriticalMsg, notStarted);
    QCOMPARE(m_camera->reqDevChangeIpAddr(QStringLiteral("10.1.2.3")), -1);
    QTest::ignoreMessage(QtCriticalMsg, notStarted);
    QCOMPARE(m_camera->getDevLogFile(), -1);
    QVERIFY(m_camera->getDevVersion().isNull());
    QVERIFY(m_camera->getDevUuid().isNull());
    QVERIFY(m_camera->getDevInfo().isEmpty());
    QVERIFY(!m_camera->reqDevReboot());
    QVERIFY(m_net->takeRequests().isEmpty());
}

void TestHttpNetControlPath::guardsOfNetworkCamera()
{
    m_camera->setDevInited(false);
    QTest::ignoreMessage(QtWarningMsg, "Device has not been inited");
    QVERIFY(m_camera->getDevVersion().isNull());
    QTest::ignoreMessage(QtWarningMsg, "Device has not been inited");
    QVERIFY(m_camera->getDevInfo().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, "Device has not been inited");
    QCOMPARE(m_camera->reqDevUpgrade(), -1);
    QVERIFY(m_net->takeRequests().isEmpty());
    QVERIFY(m_camera->reqDevReboot());  // asks no initialisation
    QCOMPARE(m_net->takeRequests().size(), 1);

    m_camera->setDevInited(true);
    QTest::ignoreMessage(QtCriticalMsg, "Net mode not supported");
    QVERIFY(m_camera->getDevSn().isEmpty());
    QTest::ignoreMessage(QtCriticalMsg, "Net mode not supported");
    QCOMPARE(m_camera->cameraPrepareLog(), -1);
    QVERIFY(m_net->takeRequests().isEmpty());
}

QTEST_GUILESS_MAIN(TestHttpNetControlPath)
#include "tst_httpnetcontrolpath.moc"
