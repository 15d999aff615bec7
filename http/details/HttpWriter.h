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

    HttpSocket socket; // borrowed from the owner
    bool finished = false;
    bool headerWritten = false;
    bool keepAlive = false;
    // The last write went to the kernel whole and nothing is queued: the socket will not
    // report it as written, so the message reports it itself.
    bool drainedByWrite = false;

protected:
    virtual QByteArray makeTitle() const = 0;
    virtual void prepareHeadersToWrite() { }

private:
    // Writes the head first when it has not been written yet.
    void send(const QByteArray& data);
    // Settles keep-alive, adds the defaults and returns the head's bytes.
    QByteArray makeHead();
};

// False for a header that would break its line or smuggle in another one.
bool isSafeHeader(const QByteArray& field, const QByteArray& value);

} // namespace qhttp::details
