#pragma once

#include "http/details/HttpReader.h"
#include "http/details/HttpSocket.h"

#include <QBasicTimer>
#include <QByteArray>

#include <http_parser.h>

namespace qhttp {
class QHttpAbstractInput;
}

namespace qhttp::details {

// The glue between a socket, http-parser and the incoming message objects, shared by the
// client (responses) and the server connection (requests). Not thread-safe: it belongs to the
// thread of its owner, like the owner's socket.
class HttpParser
{
public:
    HttpParser(const HttpParser&) = delete;
    HttpParser& operator=(const HttpParser&) = delete;
    virtual ~HttpParser() = default;

    // Starts a coarse timer on `receiver`; milliseconds above INT_MAX are clamped.
    static void startTimer(QBasicTimer& timer, quint32 milliseconds, QObject* receiver);

    quint32 timeOut = 0;     // milliseconds, 0 = none
    QBasicTimer timer;       // runs timeOut
    bool keepAlive = false;  // the last outgoing message asked to keep the connection

protected:
    explicit HttpParser(http_parser_type type);

    // The message the parser is filling, or none.
    struct Input
    {
        QHttpAbstractInput* object = nullptr;
        HttpReader* reader = nullptr;
    };
    virtual Input currentInput() const = 0;

    // Whether the messages after the one just completed wait: the side's answer to it is
    // still going out. They are parsed once resumeParsing() is called.
    virtual bool holdsNextMessage() const { return false; }

    // Side-specific steps; headersComplete() returns 1 when the message has no body.
    virtual void messageBegin() {}
    virtual void urlPiece(const char* at, size_t length);
    virtual void statusPiece(const char* at, size_t length);
    virtual int headersComplete() = 0;
    // The incoming bytes cannot be parsed: the side decides what becomes of the connection;
    // the current message is ended unsuccessfully right after.
    virtual void parseFailed() = 0;

    // Starts over with a fresh parser, for a new connection.
    void resetParser();
    // Hands everything the socket has to the parser, in pieces of at most 4096 bytes.
    void readSocket();
    // The connection has closed: lets the parser see the end of the stream, so that a body
    // delimited by the close completes, and ends a message that is still unfinished as failed.
    void endOfStream();
    // Parses what waited behind a held message, then reads on from the socket. Never call it
    // from inside a parser callback.
    void resumeParsing();
    // Ends the current message now; emits its end() when it was still open.
    void finishInput(bool success);

    const http_parser& parser() const { return m_parser; }
    // The parsed message's version, major and minor number joined by a point ("1.1").
    QString versionText() const;

    HttpSocket m_socket;

private:
    static HttpParser* owner(http_parser* parser);
    static int onMessageBegin(http_parser* parser);
    static int onUrl(http_parser* parser, const char* at, size_t length);
    static int onStatus(http_parser* parser, const char* at, size_t length);
    static int onHeaderField(http_parser* parser, const char* at, size_t length);
    static int onHeaderValue(http_parser* parser, const char* at, size_t length);
    static int onHeadersComplete(http_parser* parser);
    static int onBody(http_parser* parser, const char* at, size_t length);
    static int onMessageComplete(http_parser* parser);

    void feed(const char* data, size_t length);
    void storePendingHeader(HttpReader& reader);

    http_parser_type m_type;
    http_parser m_parser{};
    http_parser_settings m_settings{};
    QByteArray tempField;
    QByteArray tempValue;
    bool m_valueSeen = false;  // tempValue belongs to tempField, even when empty
    bool m_failed = false;     // the stream could not be parsed; the rest is discarded
    bool m_held = false;       // the parser is paused after a message; nothing more is read
    QByteArray m_heldBytes;    // read from the socket after the held message, not parsed yet
    int m_parsing = 0;         // depth of http_parser_execute on the stack
};

}  // namespace qhttp::details
