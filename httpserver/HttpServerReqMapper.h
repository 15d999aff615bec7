#pragma once

#include <QObject>

namespace qhttp::server {
class QHttpRequest;
class QHttpResponse;
}

namespace vexa::pc {

// One request of the local HTTP service: refuses a peer that is not (or no longer) a camera of
// the address pool by closing the connection at once (strangers are closed on accept already,
// ConnectionGuard), collects the body up to a limit, and routes the request to its handler
// once it has arrived whole. A child of the request, so it ends with it.
class HttpServerReqMapper : public QObject
{
    Q_OBJECT

public:
    // Progress reports are a few hundred bytes; a body beyond this is no request of a camera.
    static constexpr int kMaxBodyBytes = 64 * 1024;

    HttpServerReqMapper(qhttp::server::QHttpRequest* request,
                        qhttp::server::QHttpResponse* response);

private:
    void route(qhttp::server::QHttpRequest* request, qhttp::server::QHttpResponse* response);
};

}  // namespace vexa::pc
