#include "http/client/QHttpClient.h"
#include "http/client/QHttpRequest.h"
#include "http/client/QHttpResponse.h"
#include "tests/http/ClientExchange.h"
#include "tests/http/PeerProcess.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace qhttp;
using namespace qhttp::client;
using namespace vexa::pc::test;

Q_DECLARE_METATYPE(vexa::pc::test::BodyMode)

// The client against Python's http.server.
class TestHttpClient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PeerProcess> m_peer;
    quint16 m_port = 0;

    QUrl url(const QString& pathAndQuery) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery));
    }

    static QHttpClient::TRequestHandler keepAliveRequest()
    {
        return [](QHttpRequest* request) {
            request->addHeader("Connection", "keep-alive");
            request->end();
        };
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QHttpRequest*>();
        qRegisterMetaType<QHttpResponse*>();
        m_peer = std::make_unique<PeerProcess>(QStringLiteral("py_http_server.py"), QStringList());
        m_port = m_peer->waitForPort();
        QVERIFY2(m_port != 0, m_peer->errorOutput().constData());
    }

    void cleanupTestCase() { m_peer.reset(); }

    void downloadsBodyIntact_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<BodyMode>("mode");
        QTest::newRow("empty") << 0 << BodyMode::Collect;
        QTest::newRow("one byte") << 1 << BodyMode::Collect;
        QTest::newRow("one read piece") << 4096 << BodyMode::Collect;
        QTest::newRow("one piece and a byte") << 4097 << BodyMode::Stream;
        QTest::newRow("10 MiB collected") << 10 * 1024 * 1024 << BodyMode::Collect;
        QTest::newRow("10 MiB streamed") << 10 * 1024 * 1024 << BodyMode::Stream;
    }

    void downloadsBodyIntact()
    {
        QFETCH(int, size);
        QFETCH(BodyMode, mode);
        QHttpClient client;
        const ExchangeResult result = runExchange(
            client, kHttpGet, url(QStringLiteral("/pattern?size=%1&seed=9").arg(size)), nullptr,
            mode);
        QCOMPARE(result.ends, 1);
        QVERIFY(result.successful);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.reason, QStringLiteral("OK"));
        QCOMPARE(result.version, QStringLiteral("1.1"));
        QCOMPARE(result.headers.value("content-length"), QByteArray::number(size));
        QCOMPARE(result.body.size(), size);
        QCOMPARE(md5Hex(result.body), result.headers.value("x-md5"));
        if (mode == BodyMode::Collect)
            QCOMPARE(result.chunks, 0);
    }

    void uploadsLargeBodyIntact()
    {
        const QByteArray body = patternBytes(10 * 1024 * 1024, 4);
        QHttpClient client;
        const ExchangeResult result = runExchange(
            client, kHttpPost, url(QStringLiteral("/md5")), [&](QHttpRequest* request) {
                request->addHeader("Content-Type", "application/octet-stream");
                addHeaderNumber(request, "content-length", body.size());
                request->end(body);
            });
        QVERIFY(result.successful);
        QCOMPARE(result.body, md5Hex(body) + ' ' + QByteArray::number(body.size()));
    }

    void keepAliveReusesConnection()
    {
        QHttpClient client;
        const ExchangeResult first = runExchange(
            client, kHttpGet, url(QStringLiteral("/pattern?size=10")), keepAliveRequest());
        QVERIFY(first.successful);
        QVERIFY(client.isOpen());

        bool writtenInsideRequest = false;
        bool returned = false;
        ExchangeResult second = runExchange(
            client, kHttpGet, url(QStringLiteral("/pattern?size=20")), [&](QHttpRequest* request) {
                writtenInsideRequest = !returned;
                request->end();
            });
        returned = true;
        QVERIFY(second.successful);
        QVERIFY(writtenInsideRequest);
        QCOMPARE(second.body.size(), 20);
        QCOMPARE(second.headers.value("x-client-port"), first.headers.value("x-client-port"));

        // The second request asked to close: the third needs a connection of its own.
        const ExchangeResult third = runExchange(client, kHttpGet,
                                                 url(QStringLiteral("/pattern?size=30")), nullptr);
        QVERIFY(third.successful);
        QVERIFY(third.headers.value("x-client-port") != first.headers.value("x-client-port"));
    }

    void headResponseCarriesNoBody()
    {
        QHttpClient client;
        const ExchangeResult head = runExchange(
            client, kHttpHead, url(QStringLiteral("/pattern?size=100")), keepAliveRequest());
        QCOMPARE(head.ends, 1);
        QVERIFY(head.successful);
        QCOMPARE(head.headers.value("content-length"), QByteArray("100"));
        QVERIFY(head.body.isEmpty());
        // Had the announced 100 bytes been awaited, this answer would be eaten as that body.
        const ExchangeResult get = runExchange(client, kHttpGet,
                                               url(QStringLiteral("/pattern?size=5")), nullptr);
        QVERIFY(get.successful);
        QCOMPARE(get.body.size(), 5);
        QCOMPARE(get.headers.value("x-client-port"), head.headers.value("x-client-port"));
    }

    void defaultRequestSendsOnlyConnectionAndHost()
    {
        QHttpClient client;
        const ExchangeResult result = runExchange(client, kHttpGet, url(QStringLiteral("/headers")),
                                                  nullptr);
        QVERIFY(result.successful);
        // http.server gives the header lines back as it parsed them, one per line.
        QStringList lines;
        for (const QByteArray& line : result.body.split('\n')) {
            if (!line.trimmed().isEmpty())
                lines << QString::fromLatin1(line.trimmed());
        }
        lines.sort();
        QCOMPARE(lines, QStringList({QStringLiteral("connection: close"),
                                     QStringLiteral("host: 127.0.0.1:%1").arg(m_port)}));
    }

    // A name is looked up and its addresses are tried in turn: "localhost" may give ::1
    // first, where nothing listens. The "host" header keeps the name.
    void nameReachesTheServer()
    {
        QHttpClient client;
        const ExchangeResult result = runExchange(
            client, kHttpGet, QUrl(QStringLiteral("http://localhost:%1/headers").arg(m_port)),
            nullptr);
        QVERIFY(result.successful);
        QVERIFY2(result.body.contains(QStringLiteral("host: localhost:%1").arg(m_port).toLatin1()),
                 result.body.constData());
    }

    // A name that does not resolve is reported at once; the connecting time-out, here far
    // away, is not what ends the wait.
    void unresolvableNameIsReported()
    {
        QHttpClient client;
        QSignalSpy failed(&client, &QHttpClient::hostLookupFailed);
        QSignalSpy timedOut(&client, &QHttpClient::connectingTimeOut);
        bool handlerRan = false;
        QVERIFY(client.request(
            kHttpGet, QUrl(QStringLiteral("http://nowhere.kalven.invalid:1/")),
            [&](QHttpRequest*) { handlerRan = true; }, [&](QHttpResponse*) { handlerRan = true; }));
        client.setConnectingTimeOut(10 * 60 * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 60000);
        QCOMPARE(timedOut.count(), 0);
        QVERIFY(!handlerRan);
    }

    void signalsReplaceMissingResponseHandler()
    {
        QHttpClient client;
        QSignalSpy connected(&client, &QHttpClient::httpConnected);
        QSignalSpy responded(&client, &QHttpClient::newResponse);
        bool ignoredHandlerRan = false;
        QByteArray body;
        connect(&client, &QHttpClient::httpConnected, this, [](QHttpRequest* request) {
            request->addHeader("connection", "close");
            request->end();
        });
        connect(&client, &QHttpClient::newResponse, this, [&body](QHttpResponse* response) {
            response->collectData();
            connect(response, &QHttpResponse::end, response,
                    [&body, response] { body = response->collectedData(); });
        });
        QVERIFY(client.request(
            kHttpGet, url(QStringLiteral("/pattern?size=7")),
            [&](QHttpRequest*) { ignoredHandlerRan = true; }, nullptr));
        QTRY_COMPARE(body.size(), 7);
        QCOMPARE(connected.count(), 1);
        QCOMPARE(responded.count(), 1);
        QVERIFY(!ignoredHandlerRan);
    }

    void invalidUrlIsRefused_data()
    {
        QTest::addColumn<QUrl>("target");
        QTest::newRow("empty") << QUrl();
        QTest::newRow("broken IPv6 host") << QUrl(QStringLiteral("http://[::1:80/x"));
    }

    void invalidUrlIsRefused()
    {
        QFETCH(QUrl, target);
        QHttpClient client;
        bool handlerRan = false;
        QVERIFY(!client.request(
            kHttpGet, target, [&](QHttpRequest*) { handlerRan = true; },
            [&](QHttpResponse*) { handlerRan = true; }));
        QVERIFY(client.tcpSocket() == nullptr && client.localSocket() == nullptr);
        QVERIFY(!handlerRan);
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
