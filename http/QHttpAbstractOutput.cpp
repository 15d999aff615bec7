#include "http/QHttpAbstractOutput.h"

#include "http/details/HttpWriter.h"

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
}

void QHttpAbstractOutput::end(const QByteArray& data)
{
    details::HttpWriter& record = writer();
    if (record.end(data))
        emit done(!record.keepAlive);
}

void addHeaderNumber(QHttpAbstractOutput* message, const QByteArray& field, int value)
{
    if (message)
        message->addHeader(field, QByteArray::number(value));
}

} // namespace qhttp
