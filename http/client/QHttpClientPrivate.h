#pragma once

#include "http/client/HostLookup.h"
#include "http/client/QHttpClient.h"
#include "http/details/HttpParser.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>

#include <memory>

namespace qhttp::client {

class QHttpClientPrivate : public details::HttpParser
{
public:
    explicit QHttpClientPrivate(QHttpClient* owner);
    ~QHttpClientPrivate() override;

    bool request(THttpMethod method, const QUrl& url,
                 const QHttpClient::TRequestHandler& reqHandler,
                 const QHttpClient::TResponseHandler& respHandler);
    // The release step, run first on every disconnected().
    void release();
    void killConnection();
    void timerFired(int timerId);
    TBackend backendType() const { return m_socket.backend(); }
    const details::HttpSocket& socket() const { return m_socket; }

    QBasicTimer connectingTimer;

protected:
    Input currentInput() const override;
    void messageBegin() override;
    void statusPiece(const char* at, size_t length) override;
    int headersComplete() override;
    void parseFailed() override;

private:
    bool reuseOrCreateSocket(TBackend backend);
    template <class Socket>
    void createSocket();
    void createRequest(THttpMethod method, const QUrl& url);
    void connectSocket(const QUrl& url);
    void lookedUp(const QList<QHostAddress>& addresses);
    void connectToNextAddress();
    void forgetAddresses();
    void connectionUp();
    void sendRequest();
    void bytesWritten();

    QHttpClient* const q;
    QPointer<QHttpRequest> m_request;
    QPointer<QHttpResponse> m_response;
    QHttpClient::TRequestHandler m_reqHandler;
    QHttpClient::TResponseHandler m_respHandler;
    bool m_awaitingStatus = false;  // a response began and its object is not made yet
    // A host name being looked up, then the addresses still to try, and the port.
    std::unique_ptr<HostLookup> m_lookup;
    QList<QHostAddress> m_addresses;
    quint16 m_port = 0;
};

}  // namespace qhttp::client
