#include "http/server/QHttpResponse.h"

#include "http/Stringify.h"
#include "http/server/QHttpConnection.h"
#include "http/server/QHttpConnectionPrivate.h"
#include "http/server/QHttpResponsePrivate.h"

#include <QDateTime>
#include <QLocale>

namespace qhttp::server {

namespace {

// The "date" value of the current second. Formatting a date is costly next to the rest of a
// small response, and a busy server answers many requests within one second.
QByteArray currentDate()
{
    thread_local qint64 second = -1;
    thread_local QByteArray text;
    const qint64 nowSecond = QDateTime::currentSecsSinceEpoch();
    if (nowSecond != second) {
        second = nowSecond;
        const QDateTime now = QDateTime::fromSecsSinceEpoch(nowSecond, Qt::UTC);
        text = QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1()
               + " GMT";
    }
    return text;
}

}  // namespace

void QHttpResponsePrivate::appendTitle(QByteArray& head) const
{
    head += "HTTP/";
    details::appendLatin1(head, version);
    head += ' ';
    details::appendNumber(head, int(status));
    head += ' ';
    if (const char* phrase = Stringify::toString(status))
        head += phrase;
    head += "\r\n";
}

void QHttpResponsePrivate::prepareHeadersToWrite()
{
    if (!headers.contains(QByteArrayLiteral("date")))
        headers.insert(QByteArrayLiteral("date"), currentDate());
}

void QHttpResponsePrivate::ended()
{
    connection->d->responseDone(!keepAlive);
}

QHttpResponse::QHttpResponse(QHttpConnection* connection, const details::HttpSocket& socket)
    : QHttpAbstractOutput(nullptr)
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

}  // namespace qhttp::server
