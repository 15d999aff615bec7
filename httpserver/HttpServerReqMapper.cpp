#include "httpserver/HttpServerReqMapper.h"

#include "httpserver/HttpReply.h"
#include "httpserver/HttpServerReqHandler.h"

#include "comm/GlobalParams.h"
#include "http/server/QHttpConnection.h"
#include "http/server/QHttpRequest.h"
#include "http/server/QHttpResponse.h"

#include <QDebug>

namespace vexa::pc {

namespace {

using qhttp::server::QHttpRequest;
using qhttp::server::QHttpResponse;
using Handler = void (*)(QHttpRequest*, QHttpResponse*);

struct Route
{
    const char* prefix;
    Handler handler;
};

// GET paths, by prefix; the first that matches wins.
const Route kGetRoutes[] = {
    {"/download", &HttpServerReqHandler::getServiceDownload},
    {"/query", &HttpServerReqHandler::getServiceQuery},
    {"/common", &HttpServerReqHandler::getServiceCommon},
};

}  // namespace

HttpServerReqMapper::HttpServerReqMapper(QHttpRequest* request, QHttpResponse* response)
    : QObject(request)
{
    if (!GlobalParams::get().isOwnedIpAddr(request->remoteAddress())) {
        request->connection()->killConnection();
        return;
    }
    request->collectData(kMaxBodyBytes);
    connect(request, &QHttpRequest::end, this,
            [this, request, response] { route(request, response); });
}

void HttpServerReqMapper::route(QHttpRequest* request, QHttpResponse* response)
{
    // Cut short by the peer or beyond the body limit: nothing trustworthy to answer.
    if (!request->isSuccessful()) {
        qWarning() << "Request incomplete or too large, closing connection from"
                   << request->remoteAddress();
        request->connection()->killConnection();
        return;
    }
    if (request->method() == qhttp::kHttpPost)
        return HttpServerReqHandler::postServiceRespTask(request, response);
    if (request->method() == qhttp::kHttpGet) {
        const QString path = request->url().path();
        for (const Route& route : kGetRoutes) {
            if (path.startsWith(QLatin1String(route.prefix)))
                return route.handler(request, response);
        }
    }
    HttpReply::untyped(response, qhttp::kStatusNotImplemented, "Method is not support at present");
}

}  // namespace vexa::pc
