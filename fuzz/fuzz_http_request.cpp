// HTTP requests as the server's connection parses them: the input is what a peer sends on a
// local socket pair. Every request's headers, URL and body are read and answered with
// keep-alive, so that pipelined requests are parsed too.
#include "fuzz/support/FuzzSockets.h"
#include "fuzz/support/FuzzSupport.h"

#include "http/server/QHttpConnection.h"
#include "http/server/QHttpRequest.h"
#include "http/server/QHttpResponse.h"

#include <QPointer>
#include <QUrlQuery>

#include <unistd.h>

using namespace qhttp;
using namespace qhttp::server;
using namespace vexa::pc::fuzz;

namespace {

constexpr int kBodyLimit = 16 * 1024;

void answer(QHttpRequest* request, QHttpResponse* response)
{
    if (!request->isSuccessful()) {
        request->connection()->killConnection();
        return;
    }
    const QUrlQuery query(request->url());
    QByteArray body = request->methodString().toLatin1() + ' ' + request->url().path().toUtf8();
    for (const auto& item : query.queryItems())
        body += ' ' + item.first.toUtf8() + '=' + item.second.toUtf8();
    for (auto it = request->headers().constBegin(); it != request->headers().constEnd(); ++it)
        body += ' ' + it.key() + ':' + it.value();
    response->setStatusCode(kStatusOk);
    response->addHeader("connection", "keep-alive");
    addHeaderNumber(response, "content-length", body.size() + request->collectedData().size());
    response->end(body + request->collectedData());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    int fds[2];
    if (!FuzzSockets::localPair(fds))
        return 0;
    QPointer<QHttpConnection> connection = new QHttpConnection(nullptr);
    bool closed = false;
    QObject::connect(connection, &QHttpConnection::disconnected, [&closed] { closed = true; });
    connection->onHandler([](QHttpRequest* request, QHttpResponse* response) {
        request->collectData(kBodyLimit);
        QObject::connect(request, &QHttpRequest::end, response,
                         [request, response] { answer(request, response); });
    });
    connection->setSocketDescriptor(fds[0], kBackendLocal);
    FuzzSockets::exchange(fds[1], QByteArray(reinterpret_cast<const char*>(data), int(size)),
                          [&closed] { return closed; });
    ::close(fds[1]);
    if (connection)
        connection->killConnection();
    drainEvents();
    delete connection.data();
    return 0;
}
