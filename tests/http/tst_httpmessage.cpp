#include "http/Stringify.h"
#include "http/details/HttpWriter.h"

#include <QtTest>

using namespace qhttp;

class TestHttpMessage : public QObject
{
    Q_OBJECT

private slots:
    void statusPhrase_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("phrase");  // null: no phrase
        const QList<QPair<int, const char*>> table = {{100, "Continue"},
                                                      {101, "Switching Protocols"},
                                                      {102, "Processing"},
                                                      {200, "OK"},
                                                      {201, "Created"},
                                                      {202, "Accepted"},
                                                      {203, "Non-Authoritative Information"},
                                                      {204, "No Content"},
                                                      {205, "Reset Content"},
                                                      {206, "Partial Content"},
                                                      {207, "Multi-Status"},
                                                      {300, "Multiple Choices"},
                                                      {301, "Moved Permanently"},
                                                      {302, "Moved Temporarily"},
                                                      {303, "See Other"},
                                                      {304, "Not Modified"},
                                                      {305, "Use Proxy"},
                                                      {307, "Temporary Redirect"},
                                                      {400, "Bad Request"},
                                                      {401, "Unauthorized"},
                                                      {402, "Payment Required"},
                                                      {403, "Forbidden"},
                                                      {404, "Not Found"},
                                                      {405, "Method Not Allowed"},
                                                      {406, "Not Acceptable"},
                                                      {407, "Proxy Authentication Required"},
                                                      {408, "Request Time-out"},
                                                      {409, "Conflict"},
                                                      {410, "Gone"},
                                                      {411, "Length Required"},
                                                      {412, "Precondition Failed"},
                                                      {413, "Request Entity Too Large"},
                                                      {414, "Request-URI Too Large"},
                                                      {415, "Unsupported Media Type"},
                                                      {416, "Requested Range Not Satisfiable"},
                                                      {417, "Expectation Failed"},
                                                      {418, "I'm a teapot"},
                                                      {422, "Unprocessable Entity"},
                                                      {423, "Locked"},
                                                      {424, "Failed Dependency"},
                                                      {425, "Unordered Collection"},
                                                      {426, "Upgrade Required"},
                                                      {500, "Internal Server Error"},
                                                      {501, "Not Implemented"},
                                                      {502, "Bad Gateway"},
                                                      {503, "Service Unavailable"},
                                                      {504, "Gateway Time-out"},
                                                      {505, "HTTP Version not supported"},
                                                      {506, "Variant Also Negotiates"},
                                                      {507, "Insufficient Storage"},
                                                      {509, "Bandwidth Limit Exceeded"},
                                                      {510, "Not Extended"},
                                                      // Codes outside the table.
                                                      {0, nullptr},
                                                      {199, nullptr},
                                                      {299, nullptr},
                                                      {306, nullptr},
                                                      {308, nullptr},
                                                      {421, nullptr},
                                                      {428, nullptr},
                                                      {429, nullptr},
                                                      {431, nullptr},
                                                      {451, nullptr},
                                                      {508, nullptr},
                                                      {511, nullptr},
                                                      {600, nullptr},
                                                      {-200, nullptr}};
        for (const auto& row : table)
            QTest::addRow("%d", row.first) << row.first << QByteArray(row.second);
    }

    void statusPhrase()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, phrase);
        const char* found = Stringify::toString(TStatusCode(code));
        if (phrase.isNull())
            QCOMPARE(found, static_cast<const char*>(nullptr));
        else
            QCOMPARE(QByteArray(found), phrase);
    }

    void methodName_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("name");
        // http-parser 2.9's own numbering.
        QTest::newRow("delete") << 0 << QByteArray("DELETE");
        QTest::newRow("get") << 1 << QByteArray("GET");
        QTest::newRow("head") << 2 << QByteArray("HEAD");
        QTest::newRow("post") << 3 << QByteArray("POST");
        QTest::newRow("put") << 4 << QByteArray("PUT");
        QTest::newRow("connect") << 5 << QByteArray("CONNECT");
        QTest::newRow("options") << 6 << QByteArray("OPTIONS");
        QTest::newRow("patch") << 28 << QByteArray("PATCH");
        QTest::newRow("out of range") << 1000 << QByteArray("<unknown>");
    }

    void methodName()
    {
        QFETCH(int, method);
        QFETCH(QByteArray, name);
        QCOMPARE(QByteArray(Stringify::toString(THttpMethod(method))), name);
    }

    void headerSafety_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << QByteArray("content-type") << QByteArray("text/plain") << true;
        QTest::newRow("empty value") << QByteArray("x-empty") << QByteArray() << true;
        QTest::newRow("CR LF in value")
            << QByteArray("x-a") << QByteArray("1\r\nx-injected: 2") << false;
        QTest::newRow("bare LF in value") << QByteArray("x-a") << QByteArray("1\nx-b: 2") << false;
        QTest::newRow("bare CR in value") << QByteArray("x-a") << QByteArray("1\r2") << false;
        QTest::newRow("NUL in value") << QByteArray("x-a") << QByteArray("1\0002", 3) << false;
        QTest::newRow("CR LF in name") << QByteArray("x-a\r\nx-b") << QByteArray("1") << false;
        QTest::newRow("colon in name") << QByteArray("x-a: 1\r\nx") << QByteArray("1") << false;
        QTest::newRow("colon only") << QByteArray("host:") << QByteArray("evil") << false;
        QTest::newRow("empty name") << QByteArray() << QByteArray("1") << false;
    }

    void headerSafety()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, value);
        QFETCH(bool, safe);
        QCOMPARE(details::isSafeHeader(field, value), safe);
    }
};

QTEST_GUILESS_MAIN(TestHttpMessage)
#include "tst_httpmessage.moc"
