#include "http/client/QHttpRequest.h"

#include "http/Stringify.h"
#include "http/client/QHttpClient.h"
#include "http/client/QHttpRequestPrivate.h"

namespace qhttp::client {

QHttpRequestPrivate::QHttpRequestPrivate(const details::HttpSocket& ownerSocket, QHttpClient* owner,
                                         THttpMethod requestMethod, const QUrl& requestUrl)
    : HttpWriter(ownerSocket)
    , url(requestUrl)
    , method(requestMethod)
    , client(owner)
{
}

void QHttpRequestPrivate::appendTitle(QByteArray& head) const
{
    head += Stringify::toString(method);
    head += ' ';
    const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    head += path.isEmpty() ? QByteArrayLiteral("/") : path;
    if (url.hasQuery())
        head += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    head += " HTTP/";
    details::appendLatin1(head, version);
    head += "\r\n";
}

void QHttpRequestPrivate::prepareHeadersToWrite()
{
    if (headers.contains(QByteArrayLiteral("host")))
        return;
    // The encoded form keeps an international name in ASCII; an IPv6 literal needs its
    // brackets, or its colons would run into the port.
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    headers.insert(QByteArrayLiteral("host"), host + ':' + QByteArray::number(url.port(80)));
}

QHttpRequest::QHttpRequest(QHttpClient* client, const details::HttpSocket& socket,
                           THttpMethod method, const QUrl& url)
    : QHttpAbstractOutput(client)
    , d(std::make_unique<QHttpRequestPrivate>(socket, client, method, url))
{
}

QHttpRequest::~QHttpRequest() = default;

QHttpClient* QHttpRequest::connection() const
{
    return d->client;
}

details::HttpWriter& QHttpRequest::writer()
{
    return *d;
}

}  // namespace qhttp::client
