#pragma once

#include "http/details/HttpBase.h"
#include "http/details/HttpSocket.h"

namespace qhttp::details {

// State of an outgoing message and the writing of its head.
// The concrete writer supplies the first line and the headers it adds by default.
class HttpWriter : public HttpBase
{
public:
    explicit HttpWriter(const HttpSocket& socket);
    virtual ~HttpWriter() = default;

    void addHeader(const QByteArray& field, const QByteArray& value);
    void write(const QByteArray& data);
    // Finishes the message; true when this call did so (the caller then emits done()).
    bool end(const QByteArray& data);
    // The owner's own step on a finished message, taken before anyone hears of done().
    virtual void ended() {}

    HttpSocket socket;  // borrowed from the owner
    bool finished = false;
    bool headerWritten = false;
    bool keepAlive = false;
    // The last write went to the kernel whole and nothing is queued: the socket will not
    // report it as written, so the message reports it itself.
    bool drainedByWrite = false;

protected:
    // Appends the first line, CR LF included.
    virtual void appendTitle(QByteArray& head) const = 0;
    virtual void prepareHeadersToWrite() {}

private:
    // Writes the head first when it has not been written yet.
    void send(const QByteArray& data);
    // Settles keep-alive, adds the defaults and returns the head's bytes, with room for
    // `room` more bytes after them.
    QByteArray makeHead(int room);
};

// False for a header that would break its line or smuggle in another one.
bool isSafeHeader(const QByteArray& field, const QByteArray& value);
// Appends the decimal text of `value`.
void appendNumber(QByteArray& text, int value);
// Appends `text` in Latin-1, '?' for a character outside it, as QString::toLatin1() writes it.
void appendLatin1(QByteArray& bytes, const QString& text);

}  // namespace qhttp::details
