#pragma once

#include "http/details/HttpWriter.h"

#include <QUrl>

namespace qhttp::client {

class QHttpClient;

// Record of an outgoing request.
class QHttpRequestPrivate : public details::HttpWriter
{
public:
    QHttpRequestPrivate(const details::HttpSocket& socket, QHttpClient* owner, THttpMethod method,
                        const QUrl& url);

    QUrl url;
    THttpMethod method;
    QHttpClient* const client;

protected:
    void appendTitle(QByteArray& head) const override;
    void prepareHeadersToWrite() override;
};

}  // namespace qhttp::client
