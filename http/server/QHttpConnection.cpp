#include "http/server/QHttpConnection.h"

#include "http/server/QHttpConnectionPrivate.h"

#include <QTimerEvent>

namespace qhttp::server {

QHttpConnection::QHttpConnection(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<QHttpConnectionPrivate>(this))
{
    // First slot on disconnected(): whoever listens after it sees a released connection.
    connect(this, &QHttpConnection::disconnected, this, [this] { d->release(); });
}

QHttpConnection::~QHttpConnection() = default;

void QHttpConnection::setSocketDescriptor(qintptr handle, TBackend backend)
{
    d->adopt(handle, backend);
}

void QHttpConnection::setTimeOut(quint32 milliseconds)
{
    if (milliseconds == 0)
        return;
    d->timeOut = milliseconds;
    details::HttpParser::startTimer(d->timer, milliseconds, this);
}

void QHttpConnection::killConnection()
{
    d->closeSocket();
}

void QHttpConnection::onHandler(const THandler& handler)
{
    d->handler = handler;
}

TBackend QHttpConnection::backendType() const
{
    return d->socket().backend();
}

QTcpSocket* QHttpConnection::tcpSocket() const
{
    return d->socket().tcpSocket();
}

QLocalSocket* QHttpConnection::localSocket() const
{
    return d->socket().localSocket();
}

void QHttpConnection::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != d->timer.timerId())
        return QObject::timerEvent(event);
    d->timer.stop();
    killConnection();
}

}  // namespace qhttp::server
