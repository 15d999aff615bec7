#include "http/QHttpAbstractOutput.h"

#include "http/details/HttpWriter.h"

#include <QMetaMethod>

namespace qhttp {

void QHttpAbstractOutput::setVersion(const QString& version)
{
    writer().version = version;
}

void QHttpAbstractOutput::addHeader(const QByteArray& field, const QByteArray& value)
{
    writer().addHeader(field, value);
}

THeaderHash& QHttpAbstractOutput::headers()
{
    return writer().headers;
}

void QHttpAbstractOutput::write(const QByteArray& data)
{
    writer().write(data);
    reportDrained();
}

void QHttpAbstractOutput::end(const QByteArray& data)
{
    details::HttpWriter& record = writer();
    if (!record.end(data))
        return;
    reportDrained();
    record.ended();
    emit done(!record.keepAlive);
}

void QHttpAbstractOutput::reportDrained()
{
    // Queued like the socket's own report would be, and only for someone listening: a
    // listener that writes more from its slot must not recurse into write().
    static const QMetaMethod drained =
        QMetaMethod::fromSignal(&QHttpAbstractOutput::allBytesWritten);
    if (!writer().drainedByWrite || !isSignalConnected(drained))
        return;
    QMetaObject::invokeMethod(this, &QHttpAbstractOutput::allBytesWritten, Qt::QueuedConnection);
}

void addHeaderNumber(QHttpAbstractOutput* message, const QByteArray& field, int value)
{
    if (message)
        message->addHeader(field, QByteArray::number(value));
}

}  // namespace qhttp
