#pragma once

#include "http/client/QHttpClient.h"

#include <QByteArray>
#include <QString>

namespace vexa::pc::test {

// What one client exchange produced, as a caller of the client sees it.
struct ExchangeResult
{
    bool started = false;  // request() accepted the URL
    int responses = 0;     // response handler calls
    int ends = 0;          // end() signals of the response
    bool successful = false;
    int status = 0;
    QString reason;
    QString version;
    qhttp::THeaderHash headers;
    QByteArray body;
    int chunks = 0;  // data() signals, when not collecting
};

enum class BodyMode { Collect, Stream };

// Runs one exchange on `client` and waits, keeping events flowing, until the response has
// ended or `timeoutMs` have passed. `writer` writes the request (nullptr: the default request).
ExchangeResult runExchange(qhttp::client::QHttpClient& client, qhttp::THttpMethod method,
                           const QUrl& url,
                           const qhttp::client::QHttpClient::TRequestHandler& writer,
                           BodyMode mode = BodyMode::Collect, int timeoutMs = 20000);

}  // namespace vexa::pc::test
