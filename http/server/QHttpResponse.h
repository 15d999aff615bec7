#pragma once

#include "http/QHttpAbstractOutput.h"

#include <memory>

namespace qhttp::details {
class HttpSocket;
}

namespace qhttp::server {

class QHttpConnection;
class QHttpConnectionPrivate;
class QHttpResponsePrivate;

// The response to one request, owned by its connection. Its status is 400 until set. Unless
// the handler sets "connection" to "keep-alive", end() closes the connection after flushing.
class QHttpResponse : public QHttpAbstractOutput
{
    Q_OBJECT

public:
    ~QHttpResponse() override;

    void setStatusCode(TStatusCode code);
    QHttpConnection* connection() const;

protected:
    details::HttpWriter& writer() override;

private:
    friend class QHttpConnectionPrivate;
    QHttpResponse(QHttpConnection* connection, const details::HttpSocket& socket);

    std::unique_ptr<QHttpResponsePrivate> d;
};

}  // namespace qhttp::server
