// "/query" and "/common" of the local HTTP service, asked by Python's http.client from a
// camera's pool address.
#include "tests/httpserver/ServiceRig.h"

#include "comm/GlobalParams.h"
#include "httpserver/FileDigests.h"

#include <QCryptographicHash>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using namespace vexa::pc::test;

namespace {

const QString kProduct = QStringLiteral("product=Kalven_vuro_2P&branch=XB_E&platform=SSC339G");

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QJsonObject result(int errorcode, const QString& reason)
{
    return {{"errorcode", errorcode}, {"reason", reason}};
}

// The description of one stored file as "/query" answers it.
QJsonObject described(const QString& name, const QString& version, const QString& status)
{
    const QByteArray bytes = Store::read(name);
    QJsonObject out = result(200, "OK");
    out.insert("product", "Kalven_vuro_2P");
    out.insert("branch", "XB_E");
    out.insert("platform", "SSC339G");
    out.insert("url", "");
    out.insert("pkgsize", bytes.size());
    out.insert("md5", md5Of(bytes));
    out.insert("version", version);
    out.insert("status", status);
    return out;
}

}  // namespace

class TestHttpServiceQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void newestPackage_data();
    void newestPackage();
    void nothingToDescribe_data();
    void nothingToDescribe();
    void unknownCommand();
    void twinIsDescribed();
    void invalidPackageIsNotDescribed_data();
    void invalidPackageIsNotDescribed();
    void indentedAnswer();
    void digestReadOncePerChange();
    void common_data();
    void common();

private:
    void store(const QString& version, const QString& status);

    std::unique_ptr<ServiceThread> m_service;
    std::unique_ptr<CameraPeer> m_peer;
};

void TestHttpServiceQuery::initTestCase()
{
    setUpServiceEnvironment();
    m_service = std::make_unique<ServiceThread>(freePort());
    QVERIFY(m_service->waitListening());
    m_peer = std::make_unique<CameraPeer>(m_service->port());
}

void TestHttpServiceQuery::init()
{
    Store::clear();
    m_service->onServiceThread([] { GlobalParams::get().fallback_enable = true; });
}

void TestHttpServiceQuery::cleanupTestCase()
{
    m_peer.reset();
    m_service.reset();
}

void TestHttpServiceQuery::store(const QString& version, const QString& status)
{
    QVERIFY(!Store::put(Store::nameOf(version, status), Store::package(version, status.toLatin1()))
                 .isEmpty());
}

void TestHttpServiceQuery::newestPackage_data()
{
    QTest::addColumn<QStringList>("stored");  // version:status
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("status");

    const QStringList mixed{"1.0.0.9:release", "1.0.1.0:test"};
    QTest::newRow("release wanted") << mixed << "release"
                                    << "1.0.0.9"
                                    << "release";
    QTest::newRow("test wanted") << mixed << "test"
                                 << "1.0.1.0"
                                 << "test";
    QTest::newRow("other wanted") << QStringList{"1.0.0.9:release", "1.0.1.0:test", "1.0.2.0:debug"}
                                  << "beta"
                                  << "1.0.2.0"
                                  << "debug";
    QTest::newRow("test wanted, debug newer")
        << QStringList{"1.0.1.0:test", "1.0.2.0:debug"} << "test"
        << "1.0.1.0"
        << "test";
    QTest::newRow("equal versions, test over debug")
        << QStringList{"1.0.1.0:debug", "1.0.1.0:test"} << "debug"
        << "1.0.1.0"
        << "test";
    QTest::newRow("equal versions, release over test")
        << QStringList{"1.0.1.0:test", "1.0.1.0:release"} << "debug"
        << "1.0.1.0"
        << "release";
    QTest::newRow("versions compare as numbers")
        << QStringList{"1.0.0.9:release", "1.0.0.10:release"} << "release"
        << "1.0.0.10"
        << "release";
}

void TestHttpServiceQuery::newestPackage()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, wanted);
    QFETCH(QString, version);
    QFETCH(QString, status);
    for (const QString& entry : stored)
        store(entry.section(':', 0, 0), entry.section(':', 1));
    // Another product line and a twin are no candidates.
    QVERIFY(!Store::put("Kalven_sela_XB_E_SSC339G_9.0.0.0_release.bin", Store::package("9.0.0.0"))
                 .isEmpty());

    const QJsonObject answer =
        m_peer->get("/query?cmd=1&" + kProduct + "&status=" + wanted + "&seqid=7&version=9.9.9.9");

    QCOMPARE(answer.value("status").toInt(), 200);
    QCOMPARE(answer.value("headers").toObject().value("content-type").toString(),
             QStringLiteral("application/json; charset=utf-8"));
    QCOMPARE(CameraPeer::jsonBody(answer),
             described(Store::nameOf(version, status), version, status));
}

void TestHttpServiceQuery::nothingToDescribe_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("query");

    QTest::newRow("empty store") << QStringList{} << "cmd=1&" + kProduct + "&status=release";
    QTest::newRow("only test, release wanted")
        << QStringList{"1.0.1.0:test"} << "cmd=2&" + kProduct + "&status=release";
    QTest::newRow("version 0 never counts")
        << QStringList{"0.0.0.0:release"} << "cmd=1&" + kProduct + "&status=release";
    QTest::newRow("whatever the command")
        << QStringList{} << "cmd=7&" + kProduct + "&status=release";
    QTest::newRow("other platform")
        << QStringList{"1.0.1.0:release"}
        << "cmd=1&product=Kalven_vuro_2P&branch=XB_E&platform=SSC336Q&status=release";
}

void TestHttpServiceQuery::nothingToDescribe()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, query);
    for (const QString& entry : stored)
        store(entry.section(':', 0, 0), entry.section(':', 1));

    const QJsonObject answer = m_peer->get("/query?" + query);

    QCOMPARE(answer.value("status").toInt(), 200);
    QCOMPARE(CameraPeer::jsonBody(answer),
             result(500, "Cannot find firmware in local, please download first"));
}

void TestHttpServiceQuery::unknownCommand()
{
    store("1.0.1.0", "release");
    for (const char* cmd : {"3", "0", "x", ""}) {
        const QJsonObject answer = m_peer->get("/query?cmd=" + QString::fromLatin1(cmd) + "&"
                                               + kProduct + "&status=release");
        QCOMPARE(answer.value("status").toInt(), 200);
        QCOMPARE(CameraPeer::jsonBody(answer), result(404, "Unknown cmd"));
    }
}

void TestHttpServiceQuery::twinIsDescribed()
{
    store("1.0.1.0", "release");

    const QJsonObject answer = m_peer->get("/query?cmd=2&" + kProduct + "&status=release");

    const QString twin = "Ugsys_" + Store::nameOf("1.0.1.0", "release");
    QVERIFY(Store::exists(twin));
    QCOMPARE(CameraPeer::jsonBody(answer), described(twin, "1.0.1.0", "release"));
}

void TestHttpServiceQuery::invalidPackageIsNotDescribed_data()
{
    QTest::addColumn<int>("cmd");
    QTest::newRow("package") << 1;
    QTest::newRow("twin") << 2;
}

void TestHttpServiceQuery::invalidPackageIsNotDescribed()
{
    QFETCH(int, cmd);
    QByteArray damaged = Store::package("1.0.1.0");
    damaged[300] = char(damaged[300] ^ 1);
    Store::put(Store::nameOf("1.0.1.0", "release"), damaged);

    const QJsonObject answer =
        m_peer->get(QString("/query?cmd=%1&").arg(cmd) + kProduct + "&status=release");

    QCOMPARE(CameraPeer::jsonBody(answer),
             result(500, "Local firmware is invalid, please download again"));
}

// A camera asking again and again costs one reading of the package; another package put in
// its place, of the same size, is read afresh and described as it is now.
void TestHttpServiceQuery::digestReadOncePerChange()
{
    const QString name = Store::nameOf("1.0.0.9", "release");
    const QByteArray first = Store::package("1.0.0.9", "release", 3000);
    Store::put(name, first);
    const QString query = "/query?cmd=1&" + kProduct + "&status=release";
    const int before = FileDigests::digestsComputed();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(CameraPeer::jsonBody(m_peer->get(query)).value("md5").toString(), md5Of(first));
    QCOMPARE(FileDigests::digestsComputed(), before + 1);

    // Written over the same file: another build type in its header, the same size.
    const QByteArray replacement = Store::package("1.0.0.9", "debug", 3000);
    QCOMPARE(replacement.size(), first.size());
    QVERIFY(replacement != first);
    Store::put(name, replacement);
    const QJsonObject answer = CameraPeer::jsonBody(m_peer->get(query));
    QCOMPARE(FileDigests::digestsComputed(), before + 2);
    QCOMPARE(answer.value("md5").toString(), md5Of(replacement));
}

void TestHttpServiceQuery::indentedAnswer()
{
    store("1.0.1.0", "test");
    const QByteArray bytes = Store::read(Store::nameOf("1.0.1.0", "test"));

    const QJsonObject answer = m_peer->get("/query?cmd=1&" + kProduct + "&status=test");

    // Four spaces a level, as a person would lay the object out.
    const QString expected = QStringLiteral("{\n"
                                            "    \"branch\": \"XB_E\",\n"
                                            "    \"errorcode\": 200,\n"
                                            "    \"md5\": \"%1\",\n"
                                            "    \"pkgsize\": %2,\n"
                                            "    \"platform\": \"SSC339G\",\n"
                                            "    \"product\": \"Kalven_vuro_2P\",\n"
                                            "    \"reason\": \"OK\",\n"
                                            "    \"status\": \"test\",\n"
                                            "    \"url\": \"\",\n"
                                            "    \"version\": \"1.0.1.0\"\n"
                                            "}\n")
                                 .arg(md5Of(bytes))
                                 .arg(bytes.size());
    QCOMPARE(answer.value("body").toString(), expected);
    QCOMPARE(answer.value("headers").toObject().value("content-length").toString(),
             QString::number(expected.toUtf8().size()));
}

void TestHttpServiceQuery::common_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");

    const QString ok = R"({"errorcode":200,"reason":"OK")";
    QTest::newRow("alive") << "cmd=1" << true << 200 << ok + "}";
    QTest::newRow("state 0") << "cmd=2&state=0" << false << 200 << ok + R"(,"upgrade":0})";
    QTest::newRow("no state reads 0") << "cmd=2" << false << 200 << ok + R"(,"upgrade":0})";
    QTest::newRow("state 1 with fallback")
        << "cmd=2&state=1" << true << 200 << ok + R"(,"upgrade":0})";
    QTest::newRow("state 1 without fallback")
        << "cmd=2&state=1" << false << 200 << ok + R"(,"upgrade":1})";
    QTest::newRow("state 2 with fallback")
        << "cmd=2&state=2" << true << 200 << ok + R"(,"upgrade":0})";
    QTest::newRow("state 2 without fallback")
        << "cmd=2&state=2" << false << 200 << ok + R"(,"upgrade":1})";
    QTest::newRow("state 3") << "cmd=2&state=3" << true << 200 << ok + R"(,"upgrade":1})";
    QTest::newRow("state not a number")
        << "cmd=2&state=one" << false << 200 << ok + R"(,"upgrade":0})";
    QTest::newRow("unknown command") << "cmd=3" << true << 404 << "{}";
    QTest::newRow("no command") << "" << true << 404 << "{}";
}

void TestHttpServiceQuery::common()
{
    QFETCH(QString, query);
    QFETCH(bool, fallback);
    QFETCH(int, status);
    QFETCH(QString, body);
    m_service->onServiceThread([fallback] { GlobalParams::get().fallback_enable = fallback; });

    const QJsonObject answer = m_peer->get("/common?" + query);

    QCOMPARE(answer.value("status").toInt(), status);
    QCOMPARE(answer.value("headers").toObject().value("content-type").toString(),
             QStringLiteral("application/json; charset=utf-8"));
    QCOMPARE(CameraPeer::jsonBody(answer), QJsonDocument::fromJson(body.toUtf8()).object());
    QVERIFY(answer.value("body").toString().startsWith("{\n"));
}

QTEST_GUILESS_MAIN(TestHttpServiceQuery)
#include "tst_httpservicequery.moc"
