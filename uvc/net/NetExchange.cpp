#include "uvc/net/NetExchange.h"

#include "uvc/net/NetControlTimings.h"

#include "http/client/QHttpClient.h"
#include "http/client/QHttpRequest.h"
#include "http/client/QHttpResponse.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

namespace vexa::pc {

namespace {

using qhttp::client::QHttpClient;
using qhttp::client::QHttpRequest;
using qhttp::client::QHttpResponse;

void prepareTimer(QTimer& timer, int intervalMs, QEventLoop& loop)
{
    timer.setSingleShot(true);
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
}

}  // namespace

void NetExchange::writeRequest(const Request& request, QHttpRequest* out)
{
    if (!request.contentType.isEmpty()) {
        out->addHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
        out->addHeader(QByteArrayLiteral("Content-Type"), request.contentType);
        out->addHeader(QByteArrayLiteral("charset"), QByteArrayLiteral("utf-8"));
        qhttp::addHeaderNumber(out, QByteArrayLiteral("content-length"), request.body.size());
    }
    out->end(request.body);
}

NetExchange::Outcome NetExchange::run(const Request& request, const char* operation,
                                      NetResponseSink& sink)
{
    const NetControlTimings::Values timings = NetControlTimings::current();
    Outcome outcome = NoAnswer;
    bool decided = false;
    bool requestWritten = false;
    QEventLoop loop;
    const auto decide = [&](Outcome result) {
        if (decided)
            return;
        decided = true;
        outcome = result;
        loop.quit();
    };
    QTimer guard;
    prepareTimer(guard, timings.guardMs, loop);
    QTimer limit;
    prepareTimer(limit, timings.exchangeLimitMs, loop);
    QHttpClient client;
    // Destroyed before the client: a response the client ends while it is released (at the
    // latest in its destructor) reaches none of the handlers below.
    QObject scope;

    const auto onRequest = [&](QHttpRequest* out) {
        guard.start();
        requestWritten = true;
        writeRequest(request, out);
    };
    const auto onResponse = [&](QHttpResponse* response) {
        guard.start();
        if (!sink.begin(*response)) {
            decide(Ended);
            return;
        }
        QObject::connect(response, &QHttpResponse::data, &scope, [&](const QByteArray& chunk) {
            guard.start();
            if (!sink.chunk(chunk))
                decide(Ended);
        });
        QObject::connect(response, &QHttpResponse::end, &scope, [&, response] {
            guard.stop();
            if (decided)
                return;
            sink.finish(*response);
            decide(Ended);
        });
    };

    if (!client.request(request.method, request.url, onRequest, onResponse))
        return NotStarted;
    client.setConnectingTimeOut(quint32(timings.connectingMs));
    QObject::connect(&client, &QHttpClient::connectingTimeOut, &scope, [&] {
        qWarning().noquote() << "Connecting timeout:" << operation << "failed";
        decide(ConnectingTimedOut);
    });
    guard.start();
    if (request.limited)
        limit.start();
    loop.exec();
    if (!decided && !requestWritten) {
        // Without a connection the camera has heard nothing: silence is no answer here.
        qWarning().noquote() << "No connection:" << operation << "failed";
        return NoConnection;
    }
    return outcome;
}

}  // namespace vexa::pc
