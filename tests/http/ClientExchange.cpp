#include "tests/http/ClientExchange.h"

#include "http/client/QHttpResponse.h"

#include <QEventLoop>
#include <QTimer>

namespace vexa::pc::test {

using qhttp::client::QHttpResponse;

ExchangeResult runExchange(qhttp::client::QHttpClient& client, qhttp::THttpMethod method,
                           const QUrl& url,
                           const qhttp::client::QHttpClient::TRequestHandler& writer, BodyMode mode,
                           int timeoutMs)
{
    ExchangeResult result;
    QEventLoop loop;
    auto onResponse = [&](QHttpResponse* response) {
        ++result.responses;
        result.status = response->status();
        result.reason = response->statusString();
        result.version = response->httpVersion();
        result.headers = response->headers();
        if (mode == BodyMode::Collect)
            response->collectData(-1);
        else
            QObject::connect(response, &QHttpResponse::data, &loop, [&](const QByteArray& chunk) {
                ++result.chunks;
                result.body += chunk;
            });
        QObject::connect(response, &QHttpResponse::end, &loop, [&, response] {
            ++result.ends;
            result.successful = response->isSuccessful();
            if (mode == BodyMode::Collect)
                result.body = response->collectedData();
            loop.quit();
        });
    };
    // A connection that closes without a response ends the wait too.
    QObject::connect(&client, &qhttp::client::QHttpClient::disconnected, &loop, &QEventLoop::quit);
    result.started = client.request(method, url, writer, onResponse);
    if (!result.started)
        return result;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

}  // namespace vexa::pc::test
