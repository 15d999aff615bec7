#include "http/server/QHttpRequest.h"

#include "http/Stringify.h"
#include "http/server/QHttpConnection.h"
#include "http/server/QHttpRequestPrivate.h"

namespace qhttp::server {

QHttpRequest::QHttpRequest(QHttpConnection* connection)
    : QHttpAbstractInput(nullptr)
    , d(std::make_unique<QHttpRequestPrivate>(connection))
{
}

QHttpRequest::~QHttpRequest() = default;

THttpMethod QHttpRequest::method() const
{
    return d->method;
}

QString QHttpRequest::methodString() const
{
    return QString::fromLatin1(Stringify::toString(d->method));
}

const QUrl& QHttpRequest::url() const
{
    return d->url;
}

QString QHttpRequest::remoteAddress() const
{
    return d->remoteAddress;
}

quint16 QHttpRequest::remotePort() const
{
    return d->remotePort;
}

QHttpConnection* QHttpRequest::connection() const
{
    return d->connection;
}

const details::HttpReader& QHttpRequest::reader() const
{
    return *d;
}

}  // namespace qhttp::server
