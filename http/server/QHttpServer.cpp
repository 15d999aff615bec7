#include "http/server/QHttpServer.h"

#include "http/server/QHttpConnection.h"
#include "http/server/QHttpConnectionPrivate.h"
#include "http/server/QHttpRequest.h"
#include "http/server/QHttpResponse.h"
#include "http/server/QHttpServerPrivate.h"

namespace qhttp::server {

void QHttpServerPrivate::deleteTcpListener()
{
    delete tcpServer;
    tcpServer = nullptr;
}

void QHttpServerPrivate::deleteLocalListener()
{
    delete localServer;
    localServer = nullptr;
}

QHttpServer::QHttpServer(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<QHttpServerPrivate>())
{
}

QHttpServer::~QHttpServer()
{
    stopListening();
    d->deleteTcpListener();
    d->deleteLocalListener();
}

bool QHttpServer::listen(const QHostAddress& address, quint16 port, const THandler& handler)
{
    d->backend = kBackendTcp;
    d->deleteTcpListener();
    d->deleteLocalListener();
    d->tcpServer = new QHttpServerPrivate::TcpListener(this);
    d->handler = handler;
    return d->tcpServer->listen(address, port);
}

bool QHttpServer::listen(const QString& socketOrPort, const THandler& handler)
{
    bool isNumber = false;
    const quint16 port = socketOrPort.toUShort(&isNumber, 10);
    if (isNumber && port != 0)
        return listen(QHostAddress::Any, port, handler);

    d->backend = kBackendLocal;
    d->deleteTcpListener();
    d->deleteLocalListener();
    d->localServer = new QHttpServerPrivate::LocalListener(this);
    d->handler = handler;
    return d->localServer->listen(socketOrPort);
}

bool QHttpServer::isListening() const
{
    if (d->backend == kBackendLocal)
        return d->localServer && d->localServer->isListening();
    return d->tcpServer && d->tcpServer->isListening();
}

void QHttpServer::stopListening()
{
    if (d->tcpServer)
        d->tcpServer->close();
    if (d->localServer && d->localServer->isListening()) {
        const QString name = d->localServer->fullServerName();
        d->localServer->close();
        QLocalServer::removeServer(name);
    }
}

QString QHttpServer::errorString() const
{
    if (d->backend == kBackendLocal)
        return d->localServer ? d->localServer->errorString() : QString();
    return d->tcpServer ? d->tcpServer->errorString() : QString();
}

void QHttpServer::setMaxPendingConnections(int count)
{
    if (d->backend == kBackendLocal && d->localServer)
        d->localServer->setMaxPendingConnections(count);
    else if (d->backend == kBackendTcp && d->tcpServer)
        d->tcpServer->setMaxPendingConnections(count);
}

quint32 QHttpServer::timeOut() const
{
    return d->timeOut;
}

void QHttpServer::setTimeOut(quint32 milliseconds)
{
    d->timeOut = milliseconds;
}

TBackend QHttpServer::backendType() const
{
    return d->backend;
}

QTcpServer* QHttpServer::tcpServer() const
{
    return d->tcpServer;
}

QLocalServer* QHttpServer::localServer() const
{
    return d->localServer;
}

void QHttpServer::incomingConnection(QHttpConnection* connection)
{
    connect(connection, &QHttpConnection::newRequest, this, &QHttpServer::newRequest);
}

void QHttpServer::incomingConnection(qintptr handle)
{
    auto* connection = new QHttpConnection(this);
    if (d->backend == kBackendLocal && d->localServer)
        connection->d->localServerName = d->localServer->fullServerName();
    connection->setSocketDescriptor(handle, d->backend);
    connection->setTimeOut(d->timeOut);
    emit newConnection(connection);
    if (d->handler) {
        const THandler handler = d->handler;
        connect(connection, &QHttpConnection::newRequest, connection, handler);
    } else {
        incomingConnection(connection);
    }
}

}  // namespace qhttp::server
