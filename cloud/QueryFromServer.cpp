#include "cloud/QueryFromServer.h"

#include "cloud/CloudExchange.h"
#include "cloud/CloudTimings.h"
#include "cloud/PackageOffer.h"
#include "comm/GlobalParams.h"

#include <QDebug>

namespace vexa::pc {

QueryFromServer::QueryFromServer()
    : type(QueryNone)
    , reply(std::make_unique<NamedSlotReply>(nullptr, nullptr))
{
}

QueryFromServer::QueryFromServer(QJsonObject queryBody, QueryInfoType queryType, QObject* receiver,
                                 QSharedPointer<QString> method)
    : body(std::move(queryBody))
    , type(queryType)
    , reply(std::make_unique<NamedSlotReply>(receiver, std::move(method)))
{
}

QueryFromServer::~QueryFromServer() = default;

void QueryFromServer::completeBody(QJsonObject& request) const
{
    request.insert(QStringLiteral("latest"), QStringLiteral("true"));
    request.insert(QStringLiteral("device_info"), QStringLiteral(""));
    if (type == QueryFirmware)
        request.insert(QStringLiteral("pc_version"), GlobalParams::getPcSoftwareVer());
}

void QueryFromServer::run()
{
    if (int(type) < 0 || type > QueryFirmware) {
        qCritical() << "Unknown type =" << int(type);
        return;
    }
    CloudExchange::Options options;
    options.connectingWarning = "Connecting timeout";
    options.refusalLevel = QtDebugMsg;
    options.guardMs = CloudTimings::jobGuardMs();
    CloudExchange exchange(QUrl(GlobalParams::get().fw_query_url), options);
    const CloudExchange::Result result = exchange.post(
        body, [this](QJsonObject& request) { completeBody(request); });
    if (result == CloudExchange::NotStarted)
        return;
    QJsonObject package;
    if (result == CloudExchange::Accepted && !PackageOffer::check(exchange.reply(), body, &package))
        package = QJsonObject();
    reply->deliver(package);
}

}  // namespace vexa::pc
