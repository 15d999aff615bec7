#pragma once

#include "http/HttpTypes.h"

#include <QObject>

#include <functional>
#include <memory>

class QLocalSocket;
class QTcpSocket;

namespace qhttp::server {

class QHttpConnectionPrivate;
class QHttpRequest;
class QHttpResponse;
class QHttpServer;

// One accepted socket of a QHttpServer: parses its requests one after another and pairs each
// with a response. Child of the server; it deletes itself once its socket has disconnected.
class QHttpConnection : public QObject
{
    Q_OBJECT

public:
    using THandler = std::function<void(QHttpRequest*, QHttpResponse*)>;

    explicit QHttpConnection(QObject* parent);
    ~QHttpConnection() override;

    void setSocketDescriptor(qintptr handle, TBackend backend);
    // Closes the connection after `milliseconds` from now, whatever the traffic; 0 does nothing.
    void setTimeOut(quint32 milliseconds);
    // Closes the socket at once.
    void killConnection();
    // A handler for this connection's requests, used instead of newRequest().
    void onHandler(const THandler& handler);

    TBackend backendType() const;
    QTcpSocket* tcpSocket() const;
    QLocalSocket* localSocket() const;

signals:
    void newRequest(qhttp::server::QHttpRequest* req, qhttp::server::QHttpResponse* res);
    // Delivered queued, after the slot that caused the disconnect has returned.
    void disconnected();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend class QHttpConnectionPrivate;
    friend class QHttpResponsePrivate;
    friend class QHttpServer;
    std::unique_ptr<QHttpConnectionPrivate> d;
};

}  // namespace qhttp::server
