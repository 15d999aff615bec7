#pragma once

#include "http/QHttpAbstractInput.h"

#include <QUrl>

#include <memory>

namespace qhttp::server {

class QHttpConnection;
class QHttpConnectionPrivate;
class QHttpRequestPrivate;

// A request received by the server. Handed to the handler with its method, URL and headers
// parsed and its body still to come; owned by its connection.
class QHttpRequest : public QHttpAbstractInput
{
    Q_OBJECT

public:
    ~QHttpRequest() override;

    THttpMethod method() const;
    QString methodString() const;
    const QUrl& url() const;
    // The peer's address as text; for a local socket the server's full socket name.
    QString remoteAddress() const;
    // The peer's port; 0 for a local socket.
    quint16 remotePort() const;
    QHttpConnection* connection() const;

protected:
    const details::HttpReader& reader() const override;

private:
    friend class QHttpConnectionPrivate;
    explicit QHttpRequest(QHttpConnection* connection);

    std::unique_ptr<QHttpRequestPrivate> d;
};

}  // namespace qhttp::server
