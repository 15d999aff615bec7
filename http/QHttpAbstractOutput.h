#pragma once

#include "http/HttpTypes.h"

#include <QObject>
#include <QString>

namespace qhttp {

namespace details {
class HttpWriter;
}

// An outgoing message: a request on the client side, a response on the server side.
// Created by the layer and owned by its client or server connection.
class QHttpAbstractOutput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Version written in the first line, "1.1" unless changed.
    virtual void setVersion(const QString& version);
    // Stores lower-case(field) -> value. A field or value that would break the header line
    // (CR, LF, NUL; a colon in the name) is refused with a warning and never sent.
    virtual void addHeader(const QByteArray& field, const QByteArray& value);
    virtual THeaderHash& headers();
    // Writes the head when not yet written, then the bytes. The layer never adds
    // "content-length" and never chunks: callers that send a body add the length themselves.
    virtual void write(const QByteArray& data);
    // Writes what is left, flushes and finishes the message; later calls do nothing.
    virtual void end(const QByteArray& data = QByteArray());

signals:
    // The socket has nothing left to write for this message.
    void allBytesWritten();
    // Emitted once by end(); false when the message asked to keep the connection open.
    void done(bool wasTheLastPacket);

protected:
    // The record of the concrete message, which the operations above work on.
    virtual details::HttpWriter& writer() = 0;

private:
    void reportDrained();
};

// Adds the header `field` with the decimal text of `value`; used for "content-length".
void addHeaderNumber(QHttpAbstractOutput* message, const QByteArray& field, int value);

}  // namespace qhttp
