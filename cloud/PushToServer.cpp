#include "cloud/PushToServer.h"

#include "cloud/CloudExchange.h"
#include "cloud/StatisticsServer.h"

#include <QDebug>
#include <QLocale>
#include <QSysInfo>

#include <array>

namespace vexa::pc {

namespace {

constexpr std::array<const char*, 5> kPaths = {
    "/dev/submit/",          "/dev/status/submit/",
    "/dev/function/count/",  "/vistrel/status/submit/",
    "/vistrel/devnum/stat/",
};

// Every report says where and on what it was sent from; the job's values win over the
// caller's.
void addOrigin(QJsonObject& body)
{
    body.insert(QStringLiteral("country"), QLocale::countryToString(QLocale().country()));
    body.insert(QStringLiteral("system"), QSysInfo::productType() + QSysInfo::productVersion());
}

}  // namespace

PushToServer::PushToServer()
    : type(PushNone)
{
}

PushToServer::PushToServer(QJsonObject reportBody, PushInfoType reportType)
    : body(std::move(reportBody))
    , type(reportType)
{
}

QString PushToServer::pathOf(PushInfoType reportType)
{
    const int index = int(reportType);
    if (index < 0 || index >= int(kPaths.size()))
        return QString();
    return QLatin1String(kPaths[size_t(index)]);
}

void PushToServer::run()
{
    const QString path = pathOf(type);
    if (path.isNull()) {
        qCritical() << "Unknown type =" << int(type);
        return;
    }
    if (!StatisticsServer::reportsEnabled())
        return;
    CloudExchange(StatisticsServer::url(path),
                  StatisticsServer::reportOptions("Connecting timeout: PushToServer failed"))
        .post(body, addOrigin);
}

}  // namespace vexa::pc
