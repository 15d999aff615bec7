#include "http/client/QHttpClientPrivate.h"

#include "http/client/QHttpRequest.h"
#include "http/client/QHttpRequestPrivate.h"
#include "http/client/QHttpResponse.h"
#include "http/client/QHttpResponsePrivate.h"

#include <QLocalSocket>
#include <QTcpSocket>
#include <QtDebug>

#include <type_traits>

namespace qhttp::client {

namespace {

void sendDefaultRequest(QHttpRequest* request)
{
    request->addHeader(QByteArrayLiteral("connection"), QByteArrayLiteral("close"));
    request->end();
}

}  // namespace

QHttpClientPrivate::QHttpClientPrivate(QHttpClient* owner)
    : HttpParser(HTTP_RESPONSE)
    , q(owner)
{
}

QHttpClientPrivate::~QHttpClientPrivate()
{
    forgetAddresses();
    // Cut the socket's signals before the client's children go, so that nothing reaches a
    // half-destroyed client.
    m_socket.release();
}

bool QHttpClientPrivate::request(THttpMethod method, const QUrl& url,
                                 const QHttpClient::TRequestHandler& reqHandler,
                                 const QHttpClient::TResponseHandler& respHandler)
{
    m_reqHandler = nullptr;
    m_respHandler = nullptr;
    if (!url.isValid() || url.isEmpty())
        return false;
    if (respHandler) {
        m_respHandler = respHandler;
        m_reqHandler = reqHandler ? reqHandler : QHttpClient::TRequestHandler(sendDefaultRequest);
    }
    const TBackend backend = url.scheme().toLower() == QLatin1String("file") ? kBackendLocal
                                                                             : kBackendTcp;
    const bool reused = reuseOrCreateSocket(backend);
    createRequest(method, url);
    if (reused) {
        connectingTimer.stop();
        connectionUp();
    } else {
        connectSocket(url);
    }
    return true;
}

bool QHttpClientPrivate::reuseOrCreateSocket(TBackend backend)
{
    const bool connected = m_socket.backend() == backend && m_socket.isConnected();
    if (connected && keepAlive)
        return true;
    if (connected)
        release();
    else
        m_socket.release();  // an attempt still under way, or a socket already closed
    keepAlive = false;
    if (backend == kBackendLocal)
        createSocket<QLocalSocket>();
    else
        createSocket<QTcpSocket>();
    return false;
}

template <class Socket>
void QHttpClientPrivate::createSocket()
{
    resetParser();
    auto* socket = new Socket(q);
    QObject::connect(socket, &Socket::connected, q, [this] { connectionUp(); });
    QObject::connect(socket, &QIODevice::readyRead, q, [this] { readSocket(); });
    QObject::connect(socket, &QIODevice::bytesWritten, q, [this] { bytesWritten(); });
    QObject::connect(socket, &Socket::disconnected, q, &QHttpClient::disconnected);
    if constexpr (std::is_same_v<Socket, QTcpSocket>) {
        // An address of a looked-up name that cannot be reached gives way to the next one.
        // The socket may not take a new attempt from inside its own error signal.
        QObject::connect(socket, &QAbstractSocket::errorOccurred, q, [this, socket] {
            if (socket->state() != QAbstractSocket::UnconnectedState || m_addresses.isEmpty())
                return;
            QMetaObject::invokeMethod(
                q,
                [this, socket] {
                    if (m_socket.tcpSocket() == socket)
                        connectToNextAddress();
                },
                Qt::QueuedConnection);
        });
    }
    m_socket.adopt(socket);
}

void QHttpClientPrivate::createRequest(THttpMethod method, const QUrl& url)
{
    if (m_request)
        m_request->deleteLater();
    m_request = new QHttpRequest(q, m_socket, method, url);
    QObject::connect(m_request, &QHttpAbstractOutput::done, q,
                     [this](bool wasTheLastPacket) { keepAlive = !wasTheLastPacket; });
}

void QHttpClientPrivate::connectSocket(const QUrl& url)
{
    forgetAddresses();
    if (QLocalSocket* socket = m_socket.localSocket()) {
        socket->connectToServer(url.path(QUrl::FullyDecoded), QIODevice::ReadWrite);
        return;
    }
    const QString host = url.host(QUrl::FullyDecoded);
    m_port = quint16(url.port(80));
    if (!QHostAddress(host).isNull()) {
        m_socket.tcpSocket()->connectToHost(host, m_port, QIODevice::ReadWrite,
                                            QAbstractSocket::AnyIPProtocol);
        return;
    }
    // A name is looked up here rather than by the socket, whose lookup the application would
    // wait for at exit.
    m_lookup = std::make_unique<HostLookup>(
        url.host(QUrl::FullyEncoded).toLatin1(), q,
        [this](const QList<QHostAddress>& addresses) { lookedUp(addresses); });
}

void QHttpClientPrivate::lookedUp(const QList<QHostAddress>& addresses)
{
    m_lookup.reset();
    if (addresses.isEmpty()) {
        emit q->hostLookupFailed();
        return;
    }
    m_addresses = addresses;
    connectToNextAddress();
}

void QHttpClientPrivate::connectToNextAddress()
{
    QTcpSocket* socket = m_socket.tcpSocket();
    if (!socket || m_addresses.isEmpty())
        return;
    socket->connectToHost(m_addresses.takeFirst(), m_port, QIODevice::ReadWrite);
}

void QHttpClientPrivate::forgetAddresses()
{
    m_lookup.reset();
    m_addresses.clear();
}

void QHttpClientPrivate::connectionUp()
{
    connectingTimer.stop();
    m_addresses.clear();
    if (timeOut > 0)
        startTimer(timer, timeOut, q);
    sendRequest();
}

void QHttpClientPrivate::sendRequest()
{
    if (!m_request)
        return;
    if (m_reqHandler)
        m_reqHandler(m_request);
    else
        q->onRequestReady(m_request);
}

void QHttpClientPrivate::bytesWritten()
{
    if (m_socket.bytesToWrite() == 0 && m_request)
        emit m_request->allBytesWritten();
}

void QHttpClientPrivate::release()
{
    // Handlers run inside endOfStream() may already start the next exchange on this client;
    // only what belonged to the closed connection is let go.
    details::HttpSocket closed = m_socket;
    const QPointer<QHttpRequest> request = m_request;
    const QPointer<QHttpResponse> response = m_response;
    endOfStream();
    if (m_socket.device() == closed.device())
        m_socket = details::HttpSocket(m_socket.backend());
    closed.release();
    if (m_request == request)
        m_request = nullptr;
    if (m_response == response)
        m_response = nullptr;
    if (request)
        request->deleteLater();
    if (response)
        response->deleteLater();
    // The parser starts over with the next socket (createSocket), never under a parse that
    // may still be running further up the stack.
}

void QHttpClientPrivate::killConnection()
{
    forgetAddresses();
    connectingTimer.stop();
    timer.stop();
    m_socket.close();
}

void QHttpClientPrivate::timerFired(int timerId)
{
    if (timerId == connectingTimer.timerId()) {
        connectingTimer.stop();
        emit q->connectingTimeOut();
    } else if (timerId == timer.timerId()) {
        killConnection();
    }
}

details::HttpParser::Input QHttpClientPrivate::currentInput() const
{
    if (m_awaitingStatus || !m_response)
        return {};
    return {m_response, m_response->d.get()};
}

void QHttpClientPrivate::messageBegin()
{
    m_awaitingStatus = true;
}

void QHttpClientPrivate::statusPiece(const char* at, size_t length)
{
    if (m_awaitingStatus) {
        m_awaitingStatus = false;
        if (m_response)
            m_response->deleteLater();
        m_response = new QHttpResponse(q);
        m_response->d->status = TStatusCode(parser().status_code);
        m_response->d->version = versionText();
    }
    if (m_response)
        m_response->d->appendReason(at, length);
}

int QHttpClientPrivate::headersComplete()
{
    if (m_awaitingStatus || !m_response)
        return 0;
    // A response to HEAD announces a body it does not carry; http-parser cannot know that.
    const bool noBody = m_request && m_request->d->method == kHttpHead;
    if (m_respHandler)
        m_respHandler(m_response);
    else
        q->onResponseReady(m_response);
    return noBody ? 1 : 0;
}

void QHttpClientPrivate::parseFailed()
{
    // The rest of the stream cannot be framed; the response has been ended as failed, and the
    // connection goes so that it is not reused.
    killConnection();
}

}  // namespace qhttp::client
