#include "http/client/QHttpResponse.h"

#include "http/client/QHttpClient.h"
#include "http/client/QHttpResponsePrivate.h"

namespace qhttp::client {

void QHttpResponsePrivate::appendReason(const char* piece, size_t length)
{
    reasonBytes.append(piece, int(length));
    statusString = QString::fromUtf8(reasonBytes);
}

QHttpResponse::QHttpResponse(QHttpClient* client)
    : QHttpAbstractInput(client)
    , d(std::make_unique<QHttpResponsePrivate>(client))
{
}

QHttpResponse::~QHttpResponse() = default;

TStatusCode QHttpResponse::status() const
{
    return d->status;
}

QString QHttpResponse::statusString() const
{
    return d->statusString;
}

QHttpClient* QHttpResponse::connection() const
{
    return d->client;
}

const details::HttpReader& QHttpResponse::reader() const
{
    return *d;
}

}  // namespace qhttp::client
