#include "http/client/QHttpClient.h"

#include "http/client/QHttpClientPrivate.h"

#include <QTimerEvent>

namespace qhttp::client {

QHttpClient::QHttpClient(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<QHttpClientPrivate>(this))
{
    // First slot on disconnected(): whoever listens after it sees a released client.
    connect(this, &QHttpClient::disconnected, this, [this] { d->release(); });
}

QHttpClient::~QHttpClient() = default;

bool QHttpClient::request(THttpMethod method, const QUrl& url, const TRequestHandler& reqHandler,
                          const TResponseHandler& respHandler)
{
    return d->request(method, url, reqHandler, respHandler);
}

void QHttpClient::setConnectingTimeOut(quint32 milliseconds)
{
    if (milliseconds == 0)
        d->connectingTimer.stop();
    else
        details::HttpParser::startTimer(d->connectingTimer, milliseconds, this);
}

quint32 QHttpClient::timeOut() const
{
    return d->timeOut;
}

void QHttpClient::setTimeOut(quint32 milliseconds)
{
    d->timeOut = milliseconds;
}

void QHttpClient::killConnection()
{
    d->killConnection();
}

bool QHttpClient::isOpen() const
{
    return d->socket().isConnected();
}

TBackend QHttpClient::backendType() const
{
    return d->backendType();
}

QTcpSocket* QHttpClient::tcpSocket() const
{
    return d->socket().tcpSocket();
}

QLocalSocket* QHttpClient::localSocket() const
{
    return d->socket().localSocket();
}

void QHttpClient::timerEvent(QTimerEvent* event)
{
    d->timerFired(event->timerId());
}

void QHttpClient::onRequestReady(QHttpRequest* req)
{
    emit httpConnected(req);
}

void QHttpClient::onResponseReady(QHttpResponse* res)
{
    emit newResponse(res);
}

}  // namespace qhttp::client
