#pragma once

namespace qhttp::server {
class QHttpRequest;
class QHttpResponse;
}

namespace vexa::pc {

// The routes of the local HTTP service. Each answers one request completely and ends its
// response: "/download" and "/query" once the package checks they need have run on the
// checks' thread (PackageChecks), the others at once.
class HttpServerReqHandler
{
public:
    HttpServerReqHandler() = delete;

    // A package file of the store: query items "cmd" (2: the "Ugsys_" twin), "product",
    // "branch", "platform", "version", "status".
    static void getServiceDownload(qhttp::server::QHttpRequest* request,
                                   qhttp::server::QHttpResponse* response);
    // An upgrade progress report of a camera (any path), passed on as
    // GlobalParams::devUpgradeProgress.
    static void postServiceRespTask(qhttp::server::QHttpRequest* request,
                                    qhttp::server::QHttpResponse* response);
    // Liveness ("cmd" 1) and the upgrade decision ("cmd" 2 with "state").
    static void getServiceCommon(qhttp::server::QHttpRequest* request,
                                 qhttp::server::QHttpResponse* response);
    // A description of the newest stored package of a product ("cmd" 1, or 2 for its twin).
    static void getServiceQuery(qhttp::server::QHttpRequest* request,
                                qhttp::server::QHttpResponse* response);
};

}  // namespace vexa::pc
