#pragma once

#include "http/HttpTypes.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>

class QLocalServer;
class QTcpServer;

namespace qhttp::server {

class QHttpConnection;
class QHttpRequest;
class QHttpResponse;
class QHttpServerPrivate;

// Accepts HTTP/1.1 connections on a TCP port or a local socket name and hands every request,
// with a fresh response, to one handler (or to newRequest() when there is none).
// The server, its connections and their messages belong to the thread that created the
// server; the handler runs on that thread.
class QHttpServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 timeOut READ timeOut WRITE setTimeOut)

public:
    using THandler = std::function<void(QHttpRequest*, QHttpResponse*)>;

    explicit QHttpServer(QObject* parent = nullptr);
    ~QHttpServer() override;

    // Listens on TCP; replaces any earlier listener.
    bool listen(const QHostAddress& address, quint16 port, const THandler& handler = nullptr);
    // A non-zero decimal port number listens on TCP on every address; any other text is the
    // name of a local socket.
    bool listen(const QString& socketOrPort, const THandler& handler = nullptr);
    bool isListening() const;
    void stopListening();
    QString errorString() const;
    void setMaxPendingConnections(int count);

    // Lifetime limit given to each new connection in milliseconds, 0 (default) for none.
    quint32 timeOut() const;
    void setTimeOut(quint32 milliseconds);

    TBackend backendType() const;
    QTcpServer* tcpServer() const;
    QLocalServer* localServer() const;

signals:
    void newRequest(qhttp::server::QHttpRequest* request, qhttp::server::QHttpResponse* response);
    void newConnection(qhttp::server::QHttpConnection* connection);

protected:
    // Routes the connection's requests to newRequest(); used when no handler is stored.
    virtual void incomingConnection(QHttpConnection* connection);
    virtual void incomingConnection(qintptr handle);

private:
    friend class QHttpServerPrivate;
    std::unique_ptr<QHttpServerPrivate> d;
};

}  // namespace qhttp::server
