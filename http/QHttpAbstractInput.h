#pragma once

#include "http/HttpTypes.h"

#include <QObject>
#include <QString>

namespace qhttp {

namespace details {
class HttpReader;
}

// An incoming message: a response on the client side, a request on the server side.
// Created by the layer and owned by its client or server connection; it stays valid until
// control returns to the event loop after the next message on that connection begins.
class QHttpAbstractInput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Header names and values, both lower-case as they were read.
    virtual const THeaderHash& headers() const;
    // "1.1", "1.0": the major and minor number joined by a point.
    virtual QString httpVersion() const;
    // True once the whole message has arrived; false before, and false for ever when it was cut
    // short (connection closed early, unparsable data, collect limit exceeded).
    virtual bool isSuccessful() const;
    // Gather the body into collectedData() instead of emitting data(); atMost <= 0 is no limit.
    // A body larger than a positive limit ends the message unsuccessfully.
    virtual void collectData(int atMost = -1);
    virtual const QByteArray& collectedData() const;

signals:
    // One body chunk, only while not collecting.
    void data(QByteArray chunk);
    // The message has ended (see isSuccessful()); emitted once.
    void end();

protected:
    // The record of the concrete message, which the operations above work on.
    virtual const details::HttpReader& reader() const = 0;
    details::HttpReader& mutableReader();
};

}  // namespace qhttp
