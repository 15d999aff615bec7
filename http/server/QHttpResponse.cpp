#include "http/server/QHttpResponse.h"

#include "http/Stringify.h"
#include "http/server/QHttpConnection.h"
#include "http/server/QHttpResponsePrivate.h"

#include <QDateTime>
#include <QLocale>

namespace qhttp::server {

QByteArray QHttpResponsePrivate::makeTitle() const
{
    const char* phrase = Stringify::toString(status);
    return QStringLiteral("HTTP/%1 %2 %3\r\n")
        .arg(version)
        .arg(int(status))
        .arg(QLatin1String(phrase ? phrase : ""))
        .toLatin1();
}

void QHttpResponsePrivate::prepareHeadersToWrite()
{
    if (headers.contains(QByteArrayLiteral("date")))
        return;
    const QString now = QLocale::c().toString(
        QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
    headers.insert(QByteArrayLiteral("date"), now.toLatin1() + " GMT");
}

QHttpResponse::QHttpResponse(QHttpConnection* connection, const details::HttpSocket& socket)
    : QHttpAbstractOutput(connection)
    , d(std::make_unique<QHttpResponsePrivate>(socket, connection))
{
}

QHttpResponse::~QHttpResponse() = default;

void QHttpResponse::setStatusCode(TStatusCode code)
{
    d->status = code;
}

QHttpConnection* QHttpResponse::connection() const
{
    return d->connection;
}

details::HttpWriter& QHttpResponse::writer()
{
    return *d;
}

} // namespace qhttp::server
