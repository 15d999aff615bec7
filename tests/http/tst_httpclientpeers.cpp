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

// The client against small raw-socket peers that misbehave on purpose.
class TestHttpClientPeers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PeerProcess> m_peer;     // answers by the first path segment
    std::unique_ptr<PeerProcess> m_backlog;  // never accepts
    quint16 m_port = 0;
    quint16 m_backlogPort = 0;

    QUrl peerUrl(const QString& pathAndQuery) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery));
    }

    QUrl backlogUrl() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_backlogPort));
    }

    // The requests the peer saw, as raw bytes.
    static QList<QByteArray> requestsSeen(PeerProcess& peer)
    {
        QList<QByteArray> requests;
        for (const QString& hex : peer.lines(QStringLiteral("REQUEST")))
            requests << QByteArray::fromHex(hex.toLatin1());
        return requests;
    }

    // Head lines after the title, sorted (the layer writes them in hash order).
    static QList<QByteArray> sortedHeaderLines(const QByteArray& head)
    {
        QList<QByteArray> lines = head.split('\n');
        lines.removeFirst();
        QList<QByteArray> headers;
        for (QByteArray line : lines) {
            if (!line.trimmed().isEmpty())
                headers << line.chopped(1);
        }
        std::sort(headers.begin(), headers.end());
        return headers;
    }

private slots:
    void initTestCase()
    {
        m_peer = std::make_unique<PeerProcess>(QStringLiteral("raw_http_peer.py"), QStringList());
        m_backlog = std::make_unique<PeerProcess>(QStringLiteral("raw_http_peer.py"),
                                                  QStringList(QStringLiteral("backlog")));
        m_port = m_peer->waitForPort();
        m_backlogPort = m_backlog->waitForPort();
        QVERIFY2(m_port && m_backlogPort, m_peer->errorOutput() + m_backlog->errorOutput());
    }

    void cleanupTestCase()
    {
        m_peer.reset();
        m_backlog.reset();
    }

    void requestIsWrittenAsItWasAsked_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("post") << int(kHttpPost) << QStringLiteral("/start_upgrade")
                              << QByteArray("POST /start_upgrade HTTP/1.1");
        QTest::newRow("empty path") << int(kHttpGet) << QString() << QByteArray("GET / HTTP/1.1");
        QTest::newRow("encoded query")
            << int(kHttpGet) << QString::fromUtf8("/a b?x=1 2&y=\xC3\xA9")
            << QByteArray("GET /a%20b?x=1%202&y=%C3%A9 HTTP/1.1");
    }

    void requestIsWrittenAsItWasAsked()
    {
        QFETCH(int, method);
        QFETCH(QString, pathAndQuery);
        QFETCH(QByteArray, title);
        const QByteArray body = "{\"server_mode\":3}";
        QHttpClient client;
        const ExchangeResult result = runExchange(
            client, THttpMethod(method),
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port) + pathAndQuery),
            [&](QHttpRequest* request) {
                request->addHeader("Content-Type", "application/json");
                addHeaderNumber(request, "content-length", body.size());
                request->end(body);
            });
        QVERIFY(result.successful);
        const int split = result.body.indexOf("\r\n\r\n");
        QVERIFY(split > 0);
        const QByteArray head = result.body.left(split + 2);
        QCOMPARE(head.left(head.indexOf("\r\n")), title);
        QCOMPARE(sortedHeaderLines(head),
                 QList<QByteArray>({"connection: close", "content-length: 17",
                                    "content-type: application/json",
                                    "host: 127.0.0.1:" + QByteArray::number(m_port)}));
        QCOMPARE(result.body.mid(split + 4), body);
    }

    void headerThatBreaksItsLineIsNeverSent()
    {
        QHttpClient client;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Header refused"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Header not written"));
        const ExchangeResult result = runExchange(
            client, kHttpGet, peerUrl(QStringLiteral("/echo")), [](QHttpRequest* request) {
                request->addHeader("X-Note", "a\r\nx-injected: 1");
                request->headers().insert("x-direct", "b\nx-injected: 2");
                request->addHeader("X-Safe", "yes");
                request->end();
            });
        QVERIFY(result.successful);
        QVERIFY(!result.body.contains("x-injected"));
        QVERIFY(!result.body.contains("x-note"));
        QVERIFY(result.body.contains("\r\nx-safe: yes\r\n"));
    }

    void responseOfScriptedPeer_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("successful");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("status line in pieces")
            << "split-status" << true << 200 << "All Fine" << QByteArray("ok");
        QTest::newRow("chunked body")
            << "chunked" << true << 200 << "OK" << QByteArray("hello world!");
        QTest::newRow("body cut short")
            << "truncated" << false << 200 << "OK" << QByteArray(50, 'x');
        QTest::newRow("body ends with the connection")
            << "eof-body" << true << 200 << "OK" << QByteArray("until the end");
        QTest::newRow("one byte at a time")
            << "slow" << true << 201 << "Created" << QByteArray("slowly but surely");
        QTest::newRow("no reason phrase")
            << "no-reason" << true << 299 << QString() << QByteArray();
    }

    void responseOfScriptedPeer()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, successful);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(QByteArray, body);
        for (BodyMode mode : {BodyMode::Collect, BodyMode::Stream}) {
            QHttpClient client;
            const ExchangeResult result = runExchange(
                client, kHttpGet, peerUrl(QLatin1Char('/') + scenario), nullptr, mode);
            QCOMPARE(result.responses, 1);
            QCOMPARE(result.ends, 1);
            QCOMPARE(result.successful, successful);
            QCOMPARE(result.status, status);
            QCOMPARE(result.reason, reason);
            QCOMPARE(result.body, body);
        }
    }

    void headerValueInPiecesIsJoined()
    {
        QHttpClient client;
        const ExchangeResult result = runExchange(
            client, kHttpGet, peerUrl(QStringLiteral("/split-status")), nullptr);
        QCOMPARE(result.headers.value("x-split"), QByteArray("abcd"));
        QCOMPARE(result.headers.value("content-length"), QByteArray("2"));
    }

    void collectLimitCutsTheMessageShort()
    {
        // Chunks "hello", " ", "world!": the third would pass 8 bytes.
        QHttpClient client;
        QByteArray collected;
        bool successful = true;
        int ends = 0;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("collect limit"));
        QVERIFY(client.request(kHttpGet, peerUrl(QStringLiteral("/chunked")), nullptr,
                               [&](QHttpResponse* response) {
                                   response->collectData(8);
                                   connect(response, &QHttpResponse::end, response, [&, response] {
                                       ++ends;
                                       successful = response->isSuccessful();
                                       collected = response->collectedData();
                                   });
                               }));
        QTRY_COMPARE(ends, 1);
        QVERIFY(!successful);
        QCOMPARE(collected, QByteArray("hello "));
    }

    void unparsableResponseFailsAndDropsConnection_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("responses");
        QTest::addColumn<QByteArray>("body");
        // A bad content-length spoils the head: no response is handed out at all.
        QTest::newRow("bad head") << "garbage" << 0 << QByteArray();
        QTest::newRow("bad chunk size") << "bad-chunk" << 1 << QByteArray("hello");
    }

    void unparsableResponseFailsAndDropsConnection()
    {
        QFETCH(QString, scenario);
        QFETCH(int, responses);
        QFETCH(QByteArray, body);
        QHttpClient client;
        QSignalSpy disconnected(&client, &QHttpClient::disconnected);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unparsable HTTP data"));
        const ExchangeResult result = runExchange(client, kHttpGet,
                                                  peerUrl(QLatin1Char('/') + scenario), nullptr);
        QCOMPARE(disconnected.count(), 1);
        QVERIFY(!client.isOpen());
        QCOMPARE(result.responses, responses);
        QCOMPARE(result.ends, responses);
        QVERIFY(!result.successful);
        QCOMPARE(result.body, body);
    }

    void exchangeTimeOutClosesSilentConnection()
    {
        QHttpClient client;
        client.setTimeOut(200);
        QSignalSpy disconnected(&client, &QHttpClient::disconnected);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(client.request(kHttpGet, peerUrl(QStringLiteral("/silent")), nullptr,
                               [](QHttpResponse*) {}));
        QTRY_COMPARE(disconnected.count(), 1);
        QVERIFY(clock.elapsed() >= 150);
        QVERIFY(!client.isOpen());
    }

    void keepAliveConnectionIsReused()
    {
        QHttpClient client;
        const auto keep = [](QHttpRequest* request) {
            request->addHeader("connection", "Keep-Alive");
            request->end();
        };
        QCOMPARE(runExchange(client, kHttpGet, peerUrl(QStringLiteral("/keep-alive")), keep).body,
                 QByteArray("connection 1 request 1"));
        QCOMPARE(runExchange(client, kHttpGet, peerUrl(QStringLiteral("/keep-alive")), keep).body,
                 QByteArray("connection 1 request 2"));
        QCOMPARE(
            runExchange(client, kHttpGet, peerUrl(QStringLiteral("/keep-alive")), nullptr).body,
            QByteArray("connection 1 request 3"));
        // That request said "close", so the next one connects afresh.
        QCOMPARE(
            runExchange(client, kHttpGet, peerUrl(QStringLiteral("/keep-alive")), nullptr).body,
            QByteArray("connection 2 request 1"));
        QList<QByteArray> requests = requestsSeen(*m_peer);
        QVERIFY(requests.size() >= 4);
        requests = requests.mid(requests.size() - 4);
        QVERIFY(requests[0].startsWith("GET /keep-alive HTTP/1.1\r\n"));
        QVERIFY(requests[0].contains("\r\nconnection: Keep-Alive\r\n"));
        QVERIFY(requests[2].contains("\r\nconnection: close\r\n"));
    }

    void connectingTimeOutFiresOnceWhenNobodyAnswers()
    {
        QHttpClient client;
        QSignalSpy timedOut(&client, &QHttpClient::connectingTimeOut);
        bool requestWritten = false;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(client.request(
            kHttpGet, backlogUrl(),
            [&](QHttpRequest* r) {
                requestWritten = true;
                r->end();
            },
            [](QHttpResponse*) {}));
        client.setConnectingTimeOut(150);
        QTRY_COMPARE(timedOut.count(), 1);
        QVERIFY(clock.elapsed() >= 100);
        QTest::qWait(300);
        QCOMPARE(timedOut.count(), 1);
        QVERIFY(!requestWritten);
    }

    void connectingTimeOutStopsOnceConnected()
    {
        QHttpClient client;
        QSignalSpy timedOut(&client, &QHttpClient::connectingTimeOut);
        bool requestWritten = false;
        QVERIFY(client.request(
            kHttpGet, peerUrl(QStringLiteral("/silent")),
            [&](QHttpRequest* r) {
                requestWritten = true;
                r->end();
            },
            [](QHttpResponse*) {}));
        client.setConnectingTimeOut(150);
        QTRY_VERIFY(requestWritten);
        QTest::qWait(300);
        QCOMPARE(timedOut.count(), 0);
    }

    void connectingTimeOutZeroCancels()
    {
        QHttpClient client;
        QSignalSpy timedOut(&client, &QHttpClient::connectingTimeOut);
        QVERIFY(client.request(kHttpGet, backlogUrl(), nullptr, [](QHttpResponse*) {}));
        client.setConnectingTimeOut(100);
        client.setConnectingTimeOut(0);
        QTest::qWait(300);
        QCOMPARE(timedOut.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHttpClientPeers)
#include "tst_httpclientpeers.moc"
