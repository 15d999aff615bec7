#include "httpserver/HttpServerReqHandler.h"

#include "httpserver/FileDigests.h"
#include "httpserver/HttpReply.h"
#include "httpserver/LocalPackageStore.h"
#include "httpserver/PackageChecks.h"
#include "httpserver/PackageQuery.h"

#include "comm/GlobalParams.h"
#include "comm/Util.h"
#include "http/server/QHttpRequest.h"
#include "http/server/QHttpResponse.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>

#include <memory>

namespace vexa::pc {

namespace {

using qhttp::server::QHttpRequest;
using qhttp::server::QHttpResponse;

const QByteArray kJson = QByteArrayLiteral("application/json");
const QByteArray kJsonUtf8 = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray kOctetStream = QByteArrayLiteral("application/octet-stream");

// Asked again later, the camera finds its place free.
constexpr auto kStatusBusy = qhttp::TStatusCode(503);

constexpr int kCmdPackage = 1;
constexpr int kCmdTwin = 2;
constexpr int kCmdAlive = 1;
constexpr int kCmdUpgradeDecision = 2;

QJsonObject result(int errorcode, const char* reason)
{
    return {{QStringLiteral("errorcode"), errorcode},
            {QStringLiteral("reason"), QLatin1String(reason)}};
}

// The build statuses a download may fall back to, in order, and which wanted status each
// serves: a release build serves anyone, a test build anyone but release, a debug build only
// debug.
bool fallbackServes(const QString& status, const QString& wanted)
{
    if (status == QLatin1String("release"))
        return true;
    if (status == QLatin1String("test"))
        return wanted != QLatin1String("release");
    return wanted == QLatin1String("debug");
}

// Opens the file a download is to send, checked; or says why there is none. On the checks'
// thread: the file goes to `service`, the thread that sends it.
PackageChecks::Answer downloadAnswer(QHttpResponse* response, const QString& name, int cmd,
                                     QThread* service, const std::atomic<bool>& stop)
{
    const auto text = [response](const QString& message) -> PackageChecks::Answer {
        return [response, message] { HttpReply::text(response, message); };
    };
    std::unique_ptr<QFile> file;
    if (cmd != kCmdTwin) {
        file = LocalPackageStore::openPackage(name, &stop);
        if (!file)
            return text(QStringLiteral("Local firmware is invalid: ")
                        + LocalPackageStore::pathOf(name));
    } else {
        switch (LocalPackageStore::prepareTwin(name, &stop)) {
        case LocalPackageStore::TwinResult::InvalidPackage:
            return text(QStringLiteral("Local firmware is invalid: ")
                        + LocalPackageStore::pathOf(name));
        case LocalPackageStore::TwinResult::GenerateFailed:
            return text(QStringLiteral("Generate firmware failed: ")
                        + LocalPackageStore::twinPathOf(name));
        case LocalPackageStore::TwinResult::Ready:
            break;
        }
        file = LocalPackageStore::openTwin(name, &stop);
    }
    if (file)
        file->moveToThread(service);
    // An answer is copied; the file it carries is handed on once.
    auto shared = std::make_shared<std::unique_ptr<QFile>>(std::move(file));
    return [response, shared] { HttpReply::stream(response, std::move(*shared)); };
}

// The package checks of a request, or, when its camera has as many waiting as it may, an
// answer that asks it to come back later.
void check(QHttpRequest* request, QHttpResponse* response, PackageChecks::Work work)
{
    if (PackageChecks::run(response, request->remoteAddress(), std::move(work)))
        return;
    qDebug() << "Too many package checks waiting for" << request->remoteAddress();
    HttpReply::untyped(response, kStatusBusy, "Too many requests at once, please try again later");
}

void serveDownload(QHttpRequest* request, QHttpResponse* response, const QString& name, int cmd)
{
    QThread* service = QThread::currentThread();
    check(request, response, [response, name, cmd, service](const std::atomic<bool>& stop) {
        return downloadAnswer(response, name, cmd, service, stop);
    });
}

// The reply to a /query that found `best`; `described` is the file the camera is to fetch.
QJsonObject describe(const PackageQuery& query, const LocalPackageStore::Newest& best,
                     const QString& described, const std::atomic<bool>& stop)
{
    QFile file(described);
    file.open(QIODevice::ReadOnly);
    QJsonObject reply = result(200, "OK");
    reply.insert(QStringLiteral("product"), query.product());
    reply.insert(QStringLiteral("branch"), query.branch());
    reply.insert(QStringLiteral("platform"), query.platform());
    reply.insert(QStringLiteral("url"), QString(QLatin1String("")));
    reply.insert(QStringLiteral("pkgsize"), double(file.size()));
    reply.insert(QStringLiteral("md5"), QString::fromLatin1(FileDigests::md5Hex(file, &stop)));
    reply.insert(QStringLiteral("version"), Util::verUintToStr(best.version));
    reply.insert(QStringLiteral("status"),
                 LocalPackageStore::statusOf(QFileInfo(described).fileName()));
    return reply;
}

QJsonObject queryReply(const PackageQuery& query, const std::atomic<bool>& stop)
{
    const LocalPackageStore::Newest best = LocalPackageStore::newest(query.namePrefix(),
                                                                     query.status());
    if (!best.found())
        return result(500, "Cannot find firmware in local, please download first");
    switch (query.cmd()) {
    case kCmdPackage:
        if (!LocalPackageStore::isValidPackage(best.name, &stop))
            return result(500, "Local firmware is invalid, please download again");
        return describe(query, best, LocalPackageStore::pathOf(best.name), stop);
    case kCmdTwin:
        if (LocalPackageStore::prepareTwin(best.name, &stop)
            != LocalPackageStore::TwinResult::Ready)
            return result(500, "Local firmware is invalid, please download again");
        return describe(query, best, LocalPackageStore::twinPathOf(best.name), stop);
    default:
        qDebug() << "Unknown cmd =" << query.cmd();
        return result(404, "Unknown cmd");
    }
}

int upgradeDecision(int state)
{
    if (state == 0)
        return 0;
    if (state == 1 || state == 2)
        return GlobalParams::get().fallback_enable ? 0 : 1;
    return 1;
}

}  // namespace

void HttpServerReqHandler::getServiceDownload(QHttpRequest* request, QHttpResponse* response)
{
    response->setStatusCode(qhttp::kStatusOk);
    response->addHeader(QByteArrayLiteral("Content-Type"), kOctetStream);
    const PackageQuery query(request->url());
    QString looked = LocalPackageStore::pathOf(query.fileName(query.status()));
    qDebug().noquote() << "Download candidate:" << looked;
    if (query.namesStoreFile()) {
        for (const QString& status : PackageQuery::buildStatuses()) {
            const QString name = query.fileName(status);
            looked = LocalPackageStore::pathOf(name);
            if (QFileInfo(looked).isFile() && fallbackServes(status, query.status()))
                return serveDownload(request, response, name, query.cmd());
        }
    }
    HttpReply::text(response,
                    QStringLiteral("There is no corresponding firmware in local: ") + looked);
}

void HttpServerReqHandler::postServiceRespTask(QHttpRequest* request, QHttpResponse* response)
{
    const QJsonObject report = QJsonDocument::fromJson(request->collectedData()).object();
    const auto reply = [response](const QJsonObject& object) {
        HttpReply::json(response, qhttp::kStatusOk, kJson, object);
    };
    if (report.value(QStringLiteral("cmd")).toString() != QLatin1String("UpgradeProgress"))
        return reply(result(401, "Unknown cmd"));
    const QString type = QStringLiteral("type");
    const QString uuid = QStringLiteral("uuid");
    const QString msg = QStringLiteral("msg");
    if (!report.contains(type) || !report.contains(uuid) || !report.contains(msg))
        return reply(result(301, "Param error"));
    // Only the kinds of report there are: another number would be no value of the enum.
    const int kind = report.value(type).toInt();
    if (kind < GlobalParams::UgStarted || kind > GlobalParams::UgFailed)
        return reply(result(301, "Param error"));
    emit GlobalParams::get().devUpgradeProgress(GlobalParams::UgProgressEnum(kind),
                                                report.value(uuid).toString(),
                                                report.value(msg).toString());
    reply(result(200, "OK"));
}

void HttpServerReqHandler::getServiceCommon(QHttpRequest* request, QHttpResponse* response)
{
    const PackageQuery query(request->url());
    switch (query.cmd()) {
    case kCmdAlive:
        return HttpReply::json(response, qhttp::kStatusOk, kJsonUtf8, result(200, "OK"));
    case kCmdUpgradeDecision: {
        QJsonObject reply = result(200, "OK");
        reply.insert(QStringLiteral("upgrade"),
                     upgradeDecision(query.number(QStringLiteral("state"))));
        return HttpReply::json(response, qhttp::kStatusOk, kJsonUtf8, reply);
    }
    default:
        return HttpReply::json(response, qhttp::kStatusNotFound, kJsonUtf8, QJsonObject());
    }
}

void HttpServerReqHandler::getServiceQuery(QHttpRequest* request, QHttpResponse* response)
{
    // Finding, verifying and describing the package reads it: off the service's thread.
    check(request, response,
          [response, query = PackageQuery(request->url())](const std::atomic<bool>& stop) {
              const QJsonObject reply = queryReply(query, stop);
              return PackageChecks::Answer([response, reply] {
                  HttpReply::json(response, qhttp::kStatusOk, kJsonUtf8, reply);
              });
          });
}

}  // namespace vexa::pc
