#pragma once

#include "http/details/HttpParser.h"
#include "http/server/QHttpConnection.h"

#include <QPointer>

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

    QByteArray urlBuffer;
    QHttpConnection::THandler handler;
    QString localServerName; // reported as the peer of a local socket

protected:
    Input currentInput() const override;
    void messageBegin() override;
    void urlPiece(const char* at, size_t length) override;
    int headersComplete() override;
    void parseFailed() override;

private:
    template <class Socket> bool adoptSocket(qintptr handle);
    void describeRequest(QHttpRequestPrivate& request) const;
    QHttpResponse* createResponse();
    void retirePrevious();
    void responseDone(bool wasTheLastPacket);
    void bytesWritten();

    QHttpConnection* const q;
    QString m_peerAddress;
    quint16 m_peerPort = 0;
    QPointer<QHttpRequest> m_retiredRequest; // replaced by m_request, deleted with the
                                             // previous response
    QPointer<QHttpRequest> m_request;
    QPointer<QHttpResponse> m_response;
    // The pair retired one request earlier: deleted when the next pair retires.
    QPointer<QObject> m_retiredPair;
};

} // namespace qhttp::server
