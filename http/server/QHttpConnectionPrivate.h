#pragma once

#include "http/details/HttpParser.h"
#include "http/server/QHttpConnection.h"

#include <QPointer>
#include <QUrl>

namespace qhttp::server {

class QHttpRequestPrivate;

class QHttpConnectionPrivate : public details::HttpParser
{
public:
    explicit QHttpConnectionPrivate(QHttpConnection* owner);
    ~QHttpConnectionPrivate() override;

    void adopt(qintptr handle, TBackend backend);
    // The release step, run first on every disconnected().
    void release();
    const details::HttpSocket& socket() const { return m_socket; }
    void closeSocket() { m_socket.close(); }
    // A response of this connection has ended; the connection stays open only for one that
    // asked to keep it.
    void responseDone(bool wasTheLastPacket);

    QByteArray urlBuffer;
    QHttpConnection::THandler handler;
    QString localServerName;  // reported as the peer of a local socket

protected:
    Input currentInput() const override;
    void messageBegin() override;
    void urlPiece(const char* at, size_t length) override;
    int headersComplete() override;
    void parseFailed() override;
    bool holdsNextMessage() const override;

private:
    template <class Socket>
    bool adoptSocket(qintptr handle);
    void describeRequest(QHttpRequestPrivate& request);
    QHttpResponse* createResponse();
    void retirePrevious();
    void bytesWritten();

    QHttpConnection* const q;
    QString m_peerAddress;
    QByteArray m_lastTarget;  // the last request's target and its URL
    QUrl m_lastUrl;
    quint16 m_peerPort = 0;
    QPointer<QHttpRequest> m_retiredRequest;  // replaced by m_request, retired with the
                                              // previous response
    QPointer<QHttpRequest> m_request;
    QPointer<QHttpResponse> m_response;
    // The pair retired one request earlier: deleted when the next pair retires.
    QPointer<QHttpRequest> m_olderRequest;
    QPointer<QHttpResponse> m_olderResponse;
};

}  // namespace qhttp::server
