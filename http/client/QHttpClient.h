#pragma once

#include "http/HttpTypes.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QLocalSocket;
class QTcpSocket;

namespace qhttp::client {

class QHttpClientPrivate;
class QHttpRequest;
class QHttpResponse;

// Sends one HTTP/1.1 request at a time over TCP, or over a local socket for "file" URLs, and
// delivers the response through handlers or signals.
//
// A client belongs to the thread that created it and needs that thread's event loop; handlers
// and signals run on that thread, synchronously from socket events. Destroying the client drops
// its connection, after which no handler runs; do not destroy it from inside one of its own
// handlers or signals.
class QHttpClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 timeOut READ timeOut WRITE setTimeOut)

public:
    using TRequestHandler = std::function<void(QHttpRequest*)>;
    using TResponseHandler = std::function<void(QHttpResponse*)>;

    explicit QHttpClient(QObject* parent = nullptr);
    ~QHttpClient() override;

    // Starts an exchange; false (nothing sent) for an invalid or empty URL. The request handler
    // runs once connected and must end the request; without one, only "connection: close" and
    // "host" are sent. The response handler runs once the response's headers are complete.
    // Without a response handler both handlers are ignored and httpConnected() / newResponse()
    // are emitted instead.
    bool request(THttpMethod method, const QUrl& url, const TRequestHandler& reqHandler = nullptr,
                 const TResponseHandler& respHandler = nullptr);

    // (Re)starts the connecting time-out; 0 stops it. On expiry only connectingTimeOut() is
    // emitted: the connection attempt goes on until the caller gives up.
    void setConnectingTimeOut(quint32 milliseconds);

    // Limit of a whole exchange from the moment it is connected, 0 (default) for none; on expiry
    // the connection is closed.
    quint32 timeOut() const;
    void setTimeOut(quint32 milliseconds);

    // Stops both timers and closes the connection.
    void killConnection();
    bool isOpen() const;

    TBackend backendType() const;
    QTcpSocket* tcpSocket() const;
    QLocalSocket* localSocket() const;

signals:
    void httpConnected(qhttp::client::QHttpRequest* req);
    void newResponse(qhttp::client::QHttpResponse* res);
    void disconnected();
    void connectingTimeOut();
    // The URL's host name does not resolve; nothing more happens to the request. (A host given
    // as an address is never looked up.)
    void hostLookupFailed();

protected:
    void timerEvent(QTimerEvent* event) override;
    // Used when request() was given no response handler.
    virtual void onRequestReady(QHttpRequest* req);
    virtual void onResponseReady(QHttpResponse* res);

private:
    friend class QHttpClientPrivate;
    std::unique_ptr<QHttpClientPrivate> d;
};

}  // namespace qhttp::client
