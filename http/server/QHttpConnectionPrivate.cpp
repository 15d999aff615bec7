#include "http/server/QHttpConnectionPrivate.h"

#include "http/server/QHttpRequest.h"
#include "http/server/QHttpRequestPrivate.h"
#include "http/server/QHttpResponse.h"
#include "http/server/QHttpResponsePrivate.h"

#include <QHostAddress>
#include <QLocalSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

#include <unistd.h>

namespace qhttp::server {

QHttpConnectionPrivate::QHttpConnectionPrivate(QHttpConnection* owner)
    : HttpParser(HTTP_REQUEST)
    , q(owner)
{
}

QHttpConnectionPrivate::~QHttpConnectionPrivate()
{
    m_socket.release();
    // The messages have no parent (see messageBegin()); they go with their connection.
    QObject* const messages[] = {m_olderRequest, m_olderResponse, m_retiredRequest, m_request,
                                 m_response};
    for (QObject* message : messages)
        delete message;
}

void QHttpConnectionPrivate::adopt(qintptr handle, TBackend backend)
{
    const bool adopted = backend == kBackendLocal ? adoptSocket<QLocalSocket>(handle)
                                                  : adoptSocket<QTcpSocket>(handle);
    if (adopted) {
        // The peer of a connection does not change; its text is made once, not per request.
        if (QTcpSocket* tcp = m_socket.tcpSocket()) {
            m_peerAddress = tcp->peerAddress().toString();
            m_peerPort = tcp->peerPort();
        } else {
            m_peerAddress = localServerName;
        }
        return;
    }
    // Nobody else will close the descriptor or release this connection.
    qWarning() << "Cannot adopt accepted socket, closing it:" << handle;
    ::close(int(handle));
    QTimer::singleShot(0, q, [connection = q] { emit connection->disconnected(); });
}

template <class Socket>
bool QHttpConnectionPrivate::adoptSocket(qintptr handle)
{
    auto* socket = new Socket(q);
    if (!socket->setSocketDescriptor(handle, Socket::ConnectedState, QIODevice::ReadWrite)) {
        delete socket;
        return false;
    }
    QObject::connect(socket, &QIODevice::readyRead, q, [this] { readSocket(); });
    QObject::connect(socket, &QIODevice::bytesWritten, q, [this] { bytesWritten(); });
    QObject::connect(socket, &Socket::disconnected, q, &QHttpConnection::disconnected,
                     Qt::QueuedConnection);
    m_socket.adopt(socket);
    return true;
}

void QHttpConnectionPrivate::release()
{
    timer.stop();
    endOfStream();
    m_socket.release();
    // The messages are deleted with the connection.
    q->deleteLater();
}

details::HttpParser::Input QHttpConnectionPrivate::currentInput() const
{
    if (!m_request)
        return {};
    return {m_request, m_request->d.get()};
}

void QHttpConnectionPrivate::messageBegin()
{
    urlBuffer.clear();
    urlBuffer.reserve(128);
    if (m_request) {
        if (m_retiredRequest)
            m_retiredRequest->deleteLater();
        m_retiredRequest = m_request;
    }
    // Messages are owned by the connection without being its QObject children: a child
    // costs an added and a removed child event on the connection for every request.
    m_request = new QHttpRequest(q);
}

void QHttpConnectionPrivate::urlPiece(const char* at, size_t length)
{
    if (m_request)
        urlBuffer.append(at, int(length));
}

int QHttpConnectionPrivate::headersComplete()
{
    if (!m_request)
        return 0;
    describeRequest(*m_request->d);
    QHttpResponse* response = createResponse();
    if (handler)
        handler(m_request, response);
    else
        emit q->newRequest(m_request, response);
    return 0;
}

void QHttpConnectionPrivate::describeRequest(QHttpRequestPrivate& request)
{
    const int nul = urlBuffer.indexOf('\0');
    const QByteArray target = nul < 0 ? urlBuffer : urlBuffer.left(nul);
    // A kept-alive peer often asks for the same target again; its parsed URL is shared.
    if (target != m_lastTarget) {
        m_lastUrl = QUrl(QString::fromLatin1(target), QUrl::TolerantMode);
        m_lastTarget = target;
    }
    request.url = m_lastUrl;
    request.method = THttpMethod(parser().method);
    request.version = versionText();
    request.remoteAddress = m_peerAddress;
    request.remotePort = m_peerPort;
}

QHttpResponse* QHttpConnectionPrivate::createResponse()
{
    retirePrevious();
    auto* response = new QHttpResponse(q, m_socket);
    m_response = response;
    return response;
}

void QHttpConnectionPrivate::retirePrevious()
{
    // The previous pair is kept for one more request and then deleted directly: by then
    // neither is on the stack or referred to by a pending signal, and a deferred deletion per
    // request would cost an event-loop wake-up each.
    delete m_olderResponse;
    delete m_olderRequest;
    m_olderResponse = m_response;
    m_olderRequest = m_retiredRequest;
    m_retiredRequest = nullptr;
}

void QHttpConnectionPrivate::responseDone(bool wasTheLastPacket)
{
    keepAlive = !wasTheLastPacket;
    if (wasTheLastPacket) {
        // Requests that waited behind this answer are dropped with the connection.
        m_socket.flush();
        m_socket.close();
        return;
    }
    // The next request is read once this call has returned: its handler may answer at once,
    // and that must not happen inside the end() of the answer before it.
    QMetaObject::invokeMethod(
        q, [this] { resumeParsing(); }, Qt::QueuedConnection);
}

bool QHttpConnectionPrivate::holdsNextMessage() const
{
    // Answers go out whole and in the order of the requests: while one is still being
    // written, the requests behind it wait unread.
    return m_response && !m_response->d->finished;
}

void QHttpConnectionPrivate::bytesWritten()
{
    if (m_socket.bytesToWrite() == 0 && m_response)
        emit m_response->allBytesWritten();
}

void QHttpConnectionPrivate::parseFailed()
{
    QHttpResponse* response = m_response;
    if (response && response->d->headerWritten && !response->d->finished) {
        // A reply is already on the wire; a 400 cannot follow it.
        m_socket.close();
        return;
    }
    if (!response || response->d->finished)
        response = createResponse();
    // Whatever the handler prepared for the request does not apply to a request that could
    // not be read; the answer closes the connection.
    response->d->headers.clear();
    response->d->status = kStatusBadRequest;
    addHeaderNumber(response, QByteArrayLiteral("content-length"), 0);
    response->end();
}

}  // namespace qhttp::server
