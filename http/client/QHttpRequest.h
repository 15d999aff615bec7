#pragma once

#include "http/QHttpAbstractOutput.h"

#include <memory>

class QUrl;

namespace qhttp::details {
class HttpSocket;
}

namespace qhttp::client {

class QHttpClient;
class QHttpClientPrivate;
class QHttpRequestPrivate;

// The request of one exchange. Created by QHttpClient and handed to the request handler once
// the connection is up; the client owns it.
class QHttpRequest : public QHttpAbstractOutput
{
    Q_OBJECT

public:
    ~QHttpRequest() override;

    QHttpClient* connection() const;

protected:
    details::HttpWriter& writer() override;

private:
    friend class QHttpClientPrivate;
    QHttpRequest(QHttpClient* client, const details::HttpSocket& socket, THttpMethod method,
                 const QUrl& url);

    std::unique_ptr<QHttpRequestPrivate> d;
};

}  // namespace qhttp::client
