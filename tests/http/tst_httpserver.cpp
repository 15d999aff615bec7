#include "http/client/QHttpClient.h"
#include "http/client/QHttpRequest.h"
#include "http/server/QHttpConnection.h"
#include "http/server/QHttpRequest.h"
#include "http/server/QHttpResponse.h"
#include "http/server/QHttpServer.h"
#include "tests/http/ClientExchange.h"
#include "tests/http/PeerProcess.h"

#include <QLocalServer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using namespace qhttp;
using namespace qhttp::server;
using namespace vexa::pc::test;

namespace {

// A port nothing listens on, below the range the kernel hands out for port 0 and for outgoing
// connections: a port found free inside that range can be given to another test's connection
// before the server binds it. The process id spreads runs of this test over the ports.
quint16 freePortOutsideTheEphemeralRange()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    int low = 0;
    if (range.open(QIODevice::ReadOnly))
        low = range.readAll().simplified().split(' ').first().toInt();
    if (low <= 2048)
        low = 32768;  // the kernel's default
    const int span = qMin(low - 1024, 8000);
    const int first = low - 1 - int(QCoreApplication::applicationPid() % span);
    for (int port = first; port > low - 1 - span; --port) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, quint16(port)))
            return quint16(port);
    }
    return 0;
}

// What the handler saw of the last request.
struct Seen
{
    int requests = 0;
    int ends = 0;
    bool successful = false;
    int method = -1;
    QString methodString;
    QString path;
    QString version;
    THeaderHash headers;
    QString remoteAddress;
    int remotePort = -1;
    QByteArray body;
    int written = 0;  // allBytesWritten() of the answers
    int done = 0;
};

}  // namespace

// The server against curl, Python's http.client and raw sockets.
class TestHttpServer : public QObject
{
    Q_OBJECT

private:
    QHttpServer* m_server = nullptr;
    quint16 m_port = 0;
    Seen m_seen;
    QSet<QHttpConnection*> m_connections;
    std::unique_ptr<PeerProcess> m_python;

    // Routes of the test service. Every request collects its body and is answered at its end.
    void handle(QHttpRequest* request, QHttpResponse* response)
    {
        ++m_seen.requests;
        m_seen.method = request->method();
        m_seen.methodString = request->methodString();
        m_seen.path = request->url().path();
        m_seen.version = request->httpVersion();
        m_seen.headers = request->headers();
        m_seen.remoteAddress = request->remoteAddress();
        m_seen.remotePort = request->remotePort();
        request->collectData(-1);
        connect(request, &QHttpRequest::end, response, [this, request, response] {
            ++m_seen.ends;
            m_seen.successful = request->isSuccessful();
            m_seen.body = request->collectedData();
            if (request->isSuccessful())
                answer(request, response);
        });
    }

    void answer(QHttpRequest* request, QHttpResponse* response)
    {
        const QUrlQuery query(request->url());
        const QString path = request->url().path();
        QByteArray body;
        if (path == QLatin1String("/md5")) {
            response->setStatusCode(kStatusOk);
            body = md5Hex(request->collectedData()) + ' '
                   + QByteArray::number(request->collectedData().size());
        } else if (path == QLatin1String("/pattern")) {
            response->setStatusCode(kStatusOk);
            body = patternBytes(query.queryItemValue(QStringLiteral("size")).toInt(),
                                query.queryItemValue(QStringLiteral("seed")).toInt());
        } else if (path == QLatin1String("/status")) {
            response->setStatusCode(
                TStatusCode(query.queryItemValue(QStringLiteral("code")).toInt()));
        } else if (path == QLatin1String("/keep")) {
            response->setStatusCode(kStatusOk);
            response->addHeader("Connection", "keep-alive");
            body = "request " + QByteArray::number(m_seen.requests);
        } else if (path == QLatin1String("/date")) {
            response->setStatusCode(kStatusOk);
            response->addHeader("Date", "Mon, 01 Jan 2024 00:00:00 GMT");
        } else if (path == QLatin1String("/evil")) {
            response->setStatusCode(kStatusOk);
            response->addHeader("X-Note", "a\r\nx-injected: 1");
            response->headers().insert("x-direct", "b\nx-injected: 2");
            response->addHeader("X-Safe", "yes");
        } else if (path == QLatin1String("/connection")) {
            response->setStatusCode(kStatusOk);
            if (query.hasQueryItem(QStringLiteral("value")))
                response->addHeader("Connection",
                                    query.queryItemValue(QStringLiteral("value")).toLatin1());
        } else if (path == QLatin1String("/twice")) {
            response->setStatusCode(kStatusOk);
            addHeaderNumber(response, "content-length", 3);
            connect(response, &QHttpResponse::done, this, [this] { ++m_seen.done; });
            response->end("one");
            response->end("two");
            response->write("three");
            response->addHeader("x-late", "1");
            return;
        } else if (path == QLatin1String("/stream")) {
            streamPattern(query, response);
            return;
        } else if (path == QLatin1String("/nostatus")) {
            // status left at its default
        } else {
            response->setStatusCode(kStatusNotFound);
        }
        addHeaderNumber(response, "content-length", body.size());
        connect(response, &QHttpResponse::allBytesWritten, this, [this] { ++m_seen.written; });
        response->end(body);
    }

    // Sends the pattern body a piece at a time, the next piece only once the socket has taken
    // the last, as a file is streamed: the answer is still being written when the request's
    // handler has returned.
    static void streamPattern(const QUrlQuery& query, QHttpResponse* response)
    {
        constexpr int kPiece = 64 * 1024;
        response->setStatusCode(kStatusOk);
        if (query.hasQueryItem(QStringLiteral("keep")))
            response->addHeader("Connection", "keep-alive");
        const auto body = std::make_shared<const QByteArray>(
            patternBytes(query.queryItemValue(QStringLiteral("size")).toInt(),
                         query.queryItemValue(QStringLiteral("seed")).toInt()));
        addHeaderNumber(response, "content-length", body->size());
        const auto sent = std::make_shared<int>(0);
        const auto next = [response, body, sent] {
            if (*sent >= body->size())
                return;
            const QByteArray piece = body->mid(*sent, kPiece);
            *sent += piece.size();
            if (*sent < body->size())
                response->write(piece);
            else
                response->end(piece);
        };
        connect(response, &QHttpResponse::allBytesWritten, response, next);
        next();
    }

    // The responses of a reply one after another: each head and the content-length bytes
    // after it. A reply that ends inside a response gives that response's bytes as they are.
    struct Answer
    {
        QByteArray head;
        QByteArray body;
        bool whole = false;
    };
    static QList<Answer> splitReply(const QByteArray& reply)
    {
        QList<Answer> answers;
        int at = 0;
        while (at < reply.size()) {
            const int headEnd = reply.indexOf("\r\n\r\n", at);
            if (headEnd < 0) {
                answers.append({reply.mid(at), QByteArray(), false});
                break;
            }
            Answer answer;
            answer.head = reply.mid(at, headEnd - at);
            int length = 0;
            for (const QByteArray& line : headLines(answer.head + "\r\n\r\n")) {
                if (line.startsWith("content-length: "))
                    length = line.mid(16).toInt();
            }
            answer.body = reply.mid(headEnd + 4, length);
            answer.whole = answer.body.size() == length;
            answers.append(answer);
            at = headEnd + 4 + length;
        }
        return answers;
    }

    QHttpServer::THandler handler()
    {
        return
            [this](QHttpRequest* request, QHttpResponse* response) { handle(request, response); };
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Runs one command of the Python client peer (see py_http_client.py).
    QStringList python(const QStringList& words) { return m_python->command(words); }

    // Sends raw bytes from a Python socket; returns the reply and whether the server closed.
    QPair<QByteArray, bool> rawExchange(const QByteArray& bytes,
                                        const QString& command = QStringLiteral("raw"),
                                        const QString& seconds = QStringLiteral("5"))
    {
        const QStringList out = python(
            {command, QString::number(m_port),
             bytes.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(bytes.toHex()), seconds});
        const QStringList replies = linesWith(out, QStringLiteral("REPLY"));
        const QByteArray reply =
            replies.isEmpty() ? QByteArray() : QByteArray::fromHex(replies.first().toLatin1());
        return {reply, out.contains(QStringLiteral("CLOSED"))};
    }

    // Header lines of a reply's head, without their line ends.
    static QList<QByteArray> headLines(const QByteArray& reply)
    {
        QList<QByteArray> lines;
        for (const QByteArray& line : reply.left(reply.indexOf("\r\n\r\n")).split('\n'))
            lines << line.trimmed();
        return lines;
    }

private slots:
    void initTestCase()
    {
        m_python = std::make_unique<PeerProcess>(QStringLiteral("py_http_client.py"),
                                                 QStringList(QStringLiteral("commands")));
    }

    void cleanupTestCase() { m_python.reset(); }

    void init()
    {
        m_seen = Seen();
        m_connections.clear();
        m_server = new QHttpServer(this);
        connect(m_server, &QHttpServer::newConnection, this,
                [this](QHttpConnection* connection) { m_connections << connection; });
        QVERIFY(m_server->listen(QHostAddress::LocalHost, 0, handler()));
        m_port = m_server->tcpServer()->serverPort();
    }

    void cleanup()
    {
        delete m_server;
        m_server = nullptr;
    }

    void requestWithoutHeadersReachesHandler()
    {
        const auto [reply, closed] = rawExchange("GET /query HTTP/1.1\r\n\r\n");
        QCOMPARE(m_seen.requests, 1);
        QCOMPARE(m_seen.ends, 1);
        QVERIFY(m_seen.successful);
        QCOMPARE(m_seen.method, int(kHttpGet));
        QCOMPARE(m_seen.methodString, QStringLiteral("GET"));
        QCOMPARE(m_seen.path, QStringLiteral("/query"));
        QCOMPARE(m_seen.version, QStringLiteral("1.1"));
        QVERIFY(m_seen.headers.isEmpty());
        QCOMPARE(m_seen.remoteAddress, QStringLiteral("127.0.0.1"));
        QVERIFY(m_seen.remotePort > 0);
        QVERIFY(reply.startsWith("HTTP/1.1 404 Not Found\r\n"));
        QVERIFY(headLines(reply).contains("connection: close"));
        QVERIFY(closed);
    }

    void incomingHeadersAreLowerCased()
    {
        rawExchange("POST /md5 HTTP/1.1\r\nContent-Type: Application/JSON\r\nX-Empty:\r\n"
                    "X-Twice: one\r\nX-TWICE: Two\r\nContent-Length: 2\r\n\r\n{}");
        QCOMPARE(m_seen.method, int(kHttpPost));
        QCOMPARE(m_seen.headers, THeaderHash({{"content-type", "application/json"},
                                              {"x-empty", ""},
                                              {"x-twice", "two"},
                                              {"content-length", "2"}}));
        QCOMPARE(m_seen.body, QByteArray("{}"));
    }

    void statusLinesReadByPythonClient()
    {
        // Every row of the reason table but 100 (which http.client skips as an interim
        // answer), and codes outside it, which get no phrase.
        const QStringList rows = {"101|Switching Protocols",
                                  "102|Processing",
                                  "200|OK",
                                  "201|Created",
                                  "202|Accepted",
                                  "203|Non-Authoritative Information",
                                  "204|No Content",
                                  "205|Reset Content",
                                  "206|Partial Content",
                                  "207|Multi-Status",
                                  "300|Multiple Choices",
                                  "301|Moved Permanently",
                                  "302|Moved Temporarily",
                                  "303|See Other",
                                  "304|Not Modified",
                                  "305|Use Proxy",
                                  "307|Temporary Redirect",
                                  "400|Bad Request",
                                  "401|Unauthorized",
                                  "402|Payment Required",
                                  "403|Forbidden",
                                  "404|Not Found",
                                  "405|Method Not Allowed",
                                  "406|Not Acceptable",
                                  "407|Proxy Authentication Required",
                                  "408|Request Time-out",
                                  "409|Conflict",
                                  "410|Gone",
                                  "411|Length Required",
                                  "412|Precondition Failed",
                                  "413|Request Entity Too Large",
                                  "414|Request-URI Too Large",
                                  "415|Unsupported Media Type",
                                  "416|Requested Range Not Satisfiable",
                                  "417|Expectation Failed",
                                  "418|I'm a teapot",
                                  "422|Unprocessable Entity",
                                  "423|Locked",
                                  "424|Failed Dependency",
                                  "425|Unordered Collection",
                                  "426|Upgrade Required",
                                  "500|Internal Server Error",
                                  "501|Not Implemented",
                                  "502|Bad Gateway",
                                  "503|Service Unavailable",
                                  "504|Gateway Time-out",
                                  "505|HTTP Version not supported",
                                  "506|Variant Also Negotiates",
                                  "507|Insufficient Storage",
                                  "509|Bandwidth Limit Exceeded",
                                  "510|Not Extended",
                                  "299|",
                                  "308|",
                                  "429|",
                                  "451|",
                                  "511|"};
        QStringList arguments = {QStringLiteral("statuses"), QString::number(m_port)};
        for (const QString& row : rows)
            arguments << row.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(linesWith(python(arguments), QStringLiteral("STATUS")), rows);
    }

    void responseWithoutStatusIsBadRequest()
    {
        const QByteArray reply = rawExchange("GET /nostatus HTTP/1.1\r\n\r\n").first;
        QVERIFY(reply.startsWith("HTTP/1.1 400 Bad Request\r\n"));
    }

    void dateHeaderIsAddedUnlessSet()
    {
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const QByteArray reply = rawExchange("GET /pattern?size=1 HTTP/1.1\r\n\r\n").first;
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
        QByteArray date;
        for (const QByteArray& line : headLines(reply)) {
            if (line.startsWith("date: "))
                date = line.mid(6);
        }
        QVERIFY(QRegularExpression(
                    "^[A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT$")
                    .match(QString::fromLatin1(date))
                    .hasMatch());
        QDateTime stamped = QLocale::c().toDateTime(QString::fromLatin1(date.chopped(4)),
                                                    QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
        stamped.setTimeSpec(Qt::UTC);
        QVERIFY2(stamped >= before.addMSecs(-before.time().msec()) && stamped <= after, date);

        const QByteArray kept = rawExchange("GET /date HTTP/1.1\r\n\r\n").first;
        QCOMPARE(kept.count("\r\ndate: "), 1);
        QVERIFY(kept.contains("\r\ndate: Mon, 01 Jan 2024 00:00:00 GMT\r\n"));
    }

    void keepAliveServesPythonClientOnOneConnection()
    {
        const QStringList answers = linesWith(
            python({QStringLiteral("keep-alive"), QString::number(m_port), QStringLiteral("/keep"),
                    QStringLiteral("3")}),
            QStringLiteral("ANSWER"));
        QCOMPARE(answers.size(), 3);
        const QString port = answers[0].section(QLatin1Char(' '), 1, 1);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(answers[i].section(QLatin1Char(' '), 0, 0), QStringLiteral("200"));
            QCOMPARE(answers[i].section(QLatin1Char(' '), 1, 1), port);
            QCOMPARE(answers[i].section(QLatin1Char(' '), 2),
                     QStringLiteral("request %1").arg(i + 1));
        }
        QCOMPARE(m_connections.size(), 1);
    }

    void connectionHeaderDecidesKeepAlive_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("kept");
        QTest::newRow("none") << QString() << QByteArray("close") << false;
        QTest::newRow("Keep-Alive") << "?value=Keep-Alive" << QByteArray("Keep-Alive") << true;
        QTest::newRow("keep") << "?value=keep" << QByteArray("close") << false;
        QTest::newRow("empty") << "?value=" << QByteArray("close") << false;
    }

    void connectionHeaderDecidesKeepAlive()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, sent);
        QFETCH(bool, kept);
        const QByteArray request = "GET /connection" + query.toLatin1() + " HTTP/1.1\r\n\r\n";
        const auto [reply, closed] = rawExchange(request, QStringLiteral("raw"),
                                                 QStringLiteral("0.5"));
        QVERIFY2(headLines(reply).contains("connection: " + sent), reply.constData());
        QCOMPARE(closed, !kept);
    }

    // Three requests in one write, each answered by a body that leaves in pieces: the answers
    // go out whole and in the order of the requests. An answer that closes the connection is
    // the last one; the requests after it are dropped unanswered.
    void pipelinedRequestsAreAnsweredWholeAndInOrder_data()
    {
        QTest::addColumn<bool>("keepAlive");
        QTest::addColumn<int>("answered");
        QTest::newRow("kept alive") << true << 3;
        QTest::newRow("closed after the first") << false << 1;
    }

    void pipelinedRequestsAreAnsweredWholeAndInOrder()
    {
        QFETCH(bool, keepAlive);
        QFETCH(int, answered);
        const int size = 300 * 1024 + 7;
        QByteArray requests;
        for (int seed = 1; seed <= 3; ++seed) {
            requests += "GET /stream?size=" + QByteArray::number(size)
                        + "&seed=" + QByteArray::number(seed) + (keepAlive ? "&keep=1" : "")
                        + " HTTP/1.1\r\nHost: x\r\n\r\n";
        }
        const auto [reply, closed] = rawExchange(requests, QStringLiteral("raw"),
                                                 QStringLiteral("1"));
        const QList<Answer> answers = splitReply(reply);
        QCOMPARE(answers.size(), answered);
        for (int i = 0; i < answers.size(); ++i) {
            QVERIFY2(answers[i].head.startsWith("HTTP/1.1 200 OK\r\n"),
                     answers[i].head.left(200).constData());
            QVERIFY(answers[i].whole);
            QVERIFY2(answers[i].body == patternBytes(size, i + 1),
                     qPrintable(QStringLiteral("answer %1").arg(i + 1)));
        }
        QCOMPARE(closed, !keepAlive);
        QCOMPARE(m_seen.requests, answered);
    }

    void messageEndsOnce()
    {
        const QByteArray reply = rawExchange("GET /twice HTTP/1.1\r\n\r\n").first;
        QVERIFY(reply.endsWith("\r\n\r\none"));
        QVERIFY(!reply.contains("x-late"));
        QCOMPARE(m_seen.done, 1);
    }

    void http10RequestIsClosedAfterAnswer()
    {
        const auto [reply, closed] = rawExchange("GET /pattern?size=3 HTTP/1.0\r\n\r\n");
        QCOMPARE(m_seen.version, QStringLiteral("1.0"));
        QVERIFY(reply.startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(headLines(reply).contains("connection: close"));
        QVERIFY(closed);
    }

    void unparsableRequestIsAnsweredBadRequestAndClosed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("delivered");  // requests handed to the handler
        QTest::addColumn<QByteArray>("firstTitle");
        QTest::newRow("no method")
            << QByteArray("NONSENSE\r\n\r\n") << 0 << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("bad content-length")
            << QByteArray("POST /md5 HTTP/1.1\r\nContent-Length: 1x\r\n\r\n") << 0
            << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("header line without colon")
            << QByteArray("GET / HTTP/1.1\r\nNoColon\r\n\r\n") << 0
            << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("two content-lengths")
            << QByteArray("POST /md5 HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab")
            << 0 << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("bad chunk after head")
            << QByteArray("POST /md5 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << 1
            << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("garbage after kept-alive answer")
            << QByteArray("GET /keep HTTP/1.1\r\n\r\n\x01\x02 junk\r\n\r\n") << 1
            << QByteArray("HTTP/1.1 200 OK");
    }

    void unparsableRequestIsAnsweredBadRequestAndClosed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, delivered);
        QFETCH(QByteArray, firstTitle);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unparsable HTTP data"));
        const auto [reply, closed] = rawExchange(bytes);
        QVERIFY2(closed, reply.constData());
        QVERIFY2(reply.startsWith(firstTitle + "\r\n"), reply.constData());
        const QByteArray last = reply.mid(reply.lastIndexOf("HTTP/1.1 "));
        QVERIFY2(last.startsWith("HTTP/1.1 400 Bad Request\r\n"), reply.constData());
        QVERIFY(last.contains("\r\nconnection: close\r\n"));
        QVERIFY(last.contains("\r\ncontent-length: 0\r\n"));
        QVERIFY(last.endsWith("\r\n\r\n"));
        QCOMPARE(m_seen.requests, delivered);
        if (firstTitle.contains("400") && delivered > 0) {
            QCOMPARE(m_seen.ends, 1);
            QVERIFY(!m_seen.successful);
        }
    }

    void requestCutShortIsNotSuccessful()
    {
        const auto [reply, closed] = rawExchange(
            "POST /md5 HTTP/1.1\r\nContent-Length: 100\r\n\r\n0123456789",
            QStringLiteral("raw-half-close"));
        Q_UNUSED(closed);
        QTRY_COMPARE(m_seen.ends, 1);
        QVERIFY(!m_seen.successful);
        QCOMPARE(m_seen.body, QByteArray("0123456789"));
        QVERIFY(reply.isEmpty());
    }

    void largeUploadWithCurl()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray body = patternBytes(10 * 1024 * 1024, 11);
        QFile file(dir.filePath(QStringLiteral("upload.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(body), qint64(body.size()));
        file.close();
        const ToolRun curl = runTool(
            QStringLiteral("curl"),
            {QStringLiteral("-sS"), QStringLiteral("-H"), QStringLiteral("Expect:"),
             QStringLiteral("--data-binary"), QLatin1Char('@') + file.fileName(),
             base() + QStringLiteral("/md5")});
        QVERIFY2(curl.finished && curl.exitCode == 0, curl.err.constData());
        QCOMPARE(curl.out, md5Hex(body) + ' ' + QByteArray::number(body.size()));
        QCOMPARE(m_seen.headers.value("content-length"), QByteArray::number(body.size()));
    }

    void largeDownloadWithPythonClient()
    {
        const int size = 10 * 1024 * 1024;
        const QStringList out = python({QStringLiteral("md5"), QString::number(m_port),
                                        QStringLiteral("/pattern?size=%1&seed=6").arg(size)});
        QCOMPARE(linesWith(out, QStringLiteral("MD5")),
                 QStringList(QStringLiteral("200 %1 %2")
                                 .arg(QString::fromLatin1(md5Hex(patternBytes(size, 6))))
                                 .arg(size)));
    }

    void largeUploadWithPythonClient()
    {
        const int size = 10 * 1024 * 1024;
        const QStringList out =
            python({QStringLiteral("post-md5"), QString::number(m_port), QStringLiteral("/md5"),
                    QString::number(size), QStringLiteral("12")});
        QCOMPARE(linesWith(out, QStringLiteral("BODY")),
                 QStringList(QString::fromLatin1(md5Hex(patternBytes(size, 12)))
                             + QStringLiteral(" %1").arg(size)));
    }

    void allBytesWrittenIsReported_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("small answer") << 100;
        QTest::newRow("10 MiB answer") << 10 * 1024 * 1024;
    }

    void allBytesWrittenIsReported()
    {
        QFETCH(int, size);
        const ToolRun curl = runTool(
            QStringLiteral("curl"),
            {QStringLiteral("-sS"), base() + QStringLiteral("/pattern?size=%1").arg(size)});
        QVERIFY2(curl.finished && curl.exitCode == 0, curl.err.constData());
        QCOMPARE(curl.out.size(), size);
        QTRY_VERIFY(m_seen.written >= 1);
    }

    void headerThatBreaksItsLineIsNeverWritten()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Header refused"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Header not written"));
        const QByteArray reply = rawExchange("GET /evil HTTP/1.1\r\n\r\n").first;
        QVERIFY(reply.startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(!reply.contains("injected"));
        QVERIFY(reply.contains("\r\nx-safe: yes\r\n"));
    }

    void connectionLifetimeLimit()
    {
        m_server->setTimeOut(200);
        QElapsedTimer clock;
        clock.start();
        const auto [reply, closed] = rawExchange(QByteArray());
        QVERIFY(closed);
        QVERIFY(reply.isEmpty());
        QVERIFY(clock.elapsed() >= 150);
    }

    void localSocketWithCurlAndClient()
    {
        QHttpServer local;
        const QString name =
            QStringLiteral("kalven-http-test-%1").arg(QCoreApplication::applicationPid());
        QVERIFY2(local.listen(name, handler()), qPrintable(local.errorString()));
        QCOMPARE(local.backendType(), kBackendLocal);
        const QString path = local.localServer()->fullServerName();

        const ToolRun curl = runTool(QStringLiteral("curl"),
                                     {QStringLiteral("-sS"), QStringLiteral("--unix-socket"), path,
                                      QStringLiteral("http://x/pattern?size=5&seed=1")});
        QVERIFY2(curl.finished && curl.exitCode == 0, curl.err.constData());
        QCOMPARE(curl.out, patternBytes(5, 1));
        QCOMPARE(m_seen.remoteAddress, path);
        QCOMPARE(m_seen.remotePort, 0);

        client::QHttpClient client;
        const ExchangeResult result = runExchange(client, kHttpPost, QUrl::fromLocalFile(path),
                                                  [](client::QHttpRequest* request) {
                                                      addHeaderNumber(request, "content-length", 3);
                                                      request->end("abc");
                                                  });
        QCOMPARE(client.backendType(), kBackendLocal);
        QVERIFY(result.successful);
        QCOMPARE(result.status, 404);
        QCOMPARE(m_seen.body, QByteArray("abc"));
        QCOMPARE(m_seen.headers.value("host"), QByteArray(":80"));
    }

    void hostHeaderOfUnusualHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QByteArray>("expected");
        // Over a local socket the URL's host only names the "host" header.
        QTest::newRow("none") << QString() << QByteArray(":80");
        QTest::newRow("IPv6 literal with port") << "[::1]:8080" << QByteArray("[::1]:8080");
        QTest::newRow("international name") << QString::fromUtf8("b\xC3\xBC"
                                                                 "cher.example")
                                            << QByteArray("xn--bcher-kva.example:80");
        QTest::newRow("IPv4 with port") << "10.0.0.5:10086" << QByteArray("10.0.0.5:10086");
    }

    void hostHeaderOfUnusualHosts()
    {
        QFETCH(QString, host);
        QFETCH(QByteArray, expected);
        QHttpServer local;
        QVERIFY(local.listen(
            QStringLiteral("kalven-http-host-%1").arg(QCoreApplication::applicationPid()),
            handler()));
        const QUrl url(QStringLiteral("file://") + host + local.localServer()->fullServerName());
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        client::QHttpClient client;
        QVERIFY(runExchange(client, kHttpGet, url, nullptr).successful);
        QCOMPARE(m_seen.headers.value("host"), expected);
    }

    void listenTextChoosesBackend()
    {
        QHttpServer server;
        QVERIFY(server.listen(QStringLiteral("0")));
        QCOMPARE(server.backendType(), kBackendLocal);
        QVERIFY(server.localServer() && !server.tcpServer());
        QCOMPARE(server.localServer()->serverName(), QStringLiteral("0"));

        const quint16 freePort = freePortOutsideTheEphemeralRange();
        QVERIFY(freePort != 0);
        QVERIFY2(server.listen(QString::number(freePort)), qPrintable(server.errorString()));
        QCOMPARE(server.backendType(), kBackendTcp);
        QVERIFY(server.tcpServer() && !server.localServer());
        QVERIFY(server.isListening());
        QCOMPARE(server.tcpServer()->serverAddress(), QHostAddress(QHostAddress::Any));
        QCOMPARE(server.tcpServer()->serverPort(), freePort);

        QVERIFY(server.listen(
            QStringLiteral("kalven-http-svc-%1").arg(QCoreApplication::applicationPid())));
        QCOMPARE(server.backendType(), kBackendLocal);
        QVERIFY(!server.tcpServer());
        server.stopListening();
        QVERIFY(!server.isListening());
    }

    void listenReportsPortInUse()
    {
        QHttpServer second;
        QVERIFY(!second.listen(QHostAddress::LocalHost, m_port));
        QVERIFY(!second.isListening());
        QVERIFY(!second.errorString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_httpserver.moc"
