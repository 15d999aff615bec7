// HTTP responses as the client parses them: the client sends a GET over a local socket and
// the input is everything the server answers before it closes.
#include "fuzz/support/FuzzSockets.h"
#include "fuzz/support/FuzzSupport.h"

#include "http/client/QHttpClient.h"
#include "http/client/QHttpRequest.h"
#include "http/client/QHttpResponse.h"

#include <QCoreApplication>
#include <QUrl>

#include <unistd.h>

using namespace qhttp;
using namespace qhttp::client;
using namespace vexa::pc::fuzz;

namespace {

constexpr int kBodyLimit = 16 * 1024;
constexpr int kConnectRounds = 64;

int acceptClient()
{
    for (int round = 0; round < kConnectRounds; ++round) {
        const int fd = FuzzSockets::accepted();
        if (fd >= 0)
            return fd;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    static const QUrl url = QUrl::fromLocalFile(FuzzSockets::localListenerPath());
    bool ended = false;
    {
        QHttpClient client;
        QObject::connect(&client, &QHttpClient::disconnected, [&ended] { ended = true; });
        client.request(
            kHttpGet, url, [](QHttpRequest* request) { request->end(); },
            [&ended](QHttpResponse* response) {
                response->collectData(kBodyLimit);
                (void)response->status();
                (void)response->statusString();
                (void)response->headers();
                QObject::connect(response, &QHttpResponse::end, [&ended, response] {
                    (void)response->collectedData();
                    ended = true;
                });
            });
        const int server = acceptClient();
        if (server >= 0) {
            FuzzSockets::exchange(server,
                                  QByteArray(reinterpret_cast<const char*>(data), int(size)),
                                  [&ended] { return ended; });
            ::close(server);
        }
    }
    drainEvents();
    return 0;
}
