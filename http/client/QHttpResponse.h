#pragma once

#include "http/QHttpAbstractInput.h"

#include <memory>

namespace qhttp::client {

class QHttpClient;
class QHttpClientPrivate;
class QHttpResponsePrivate;

// The response of one exchange. Created by QHttpClient when the status line arrives and handed
// to the response handler once its headers are complete; the client owns it.
class QHttpResponse : public QHttpAbstractInput
{
    Q_OBJECT

public:
    ~QHttpResponse() override;

    // 400 until a status line has been parsed.
    TStatusCode status() const;
    // The reason phrase as received.
    QString statusString() const;
    QHttpClient* connection() const;

protected:
    const details::HttpReader& reader() const override;

private:
    friend class QHttpClientPrivate;
    explicit QHttpResponse(QHttpClient* client);

    std::unique_ptr<QHttpResponsePrivate> d;
};

}  // namespace qhttp::client
