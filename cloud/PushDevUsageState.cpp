#include "cloud/PushDevUsageState.h"

#include "cloud/CloudExchange.h"
#include "cloud/DevStateInfo.h"
#include "cloud/StatisticsServer.h"

#include "uvc/device/UvcDevices.h"

#include <QDebug>

#include <array>

namespace vexa::pc {

namespace {

struct ModelReports
{
    const char* name;    // the model's part of the path
    unsigned int first;  // value of its main state report; the other three follow
};

// Indexed by product type: 0 Vuro, 1 Vuro4K, 2 Sela, 3 Sela4K.
constexpr std::array<ModelReports, 4> kModels = {{
    {"vuro", PushDevUsageState::VuroMainState},
    {"vuro4k", PushDevUsageState::Vuro4kMainState},
    {"sela", PushDevUsageState::SelaMainState},
    {"sela4k", PushDevUsageState::Sela4kMainState},
}};

constexpr std::array<const char*, 4> kReports = {
    "main_status",
    "ext_status",
    "main_event",
    "ext_event",
};

bool isListed(const QString& sn)
{
    return !UvcDevices::get().getDevBySn(sn).isNull();
}

}  // namespace

PushDevUsageState::PushDevUsageState()
    : type(DevUsageStateNone)
{
}

PushDevUsageState::PushDevUsageState(QString devSn, unsigned int flags)
    : sn(std::move(devSn))
    , type(flags)
{
}

PushDevUsageState::PushDevUsageState(QJsonObject reportBody, DevUsageStateType reportType)
    : sn(reportBody.value(QStringLiteral("sn")).toString())
    , body(std::move(reportBody))
    , type(reportType)
{
}

QString PushDevUsageState::pathOf(DevUsageStateType reportType)
{
    for (const ModelReports& model : kModels) {
        if (reportType >= model.first && reportType < model.first + kReports.size()) {
            return QStringLiteral("dev/%1/%2/submit")
                .arg(QLatin1String(model.name), QLatin1String(kReports[reportType - model.first]));
        }
    }
    return QString();
}

PushDevUsageState::DevUsageStateType PushDevUsageState::typeFor(int productType, ReportKind kind)
{
    if (productType < 0 || productType >= int(kModels.size()) || kind >= kReports.size())
        return DevUsageStateNone;
    return DevUsageStateType(kModels[size_t(productType)].first + kind);
}

QString PushDevUsageState::getUrl(DevUsageStateType reportType) const
{
    if (!isListed(sn))
        return QString();
    const QString path = pathOf(reportType);
    if (path.isNull()) {
        qCritical() << "Unknown type =" << unsigned(reportType);
        return QString();
    }
    return StatisticsServer::url(QLatin1Char('/') + path).toString();
}

void PushDevUsageState::pushInfoToServer(DevUsageStateType reportType)
{
    const QString url = getUrl(reportType);
    if (url.isEmpty() || body.isEmpty())
        return;
    CloudExchange(QUrl(url),
                  StatisticsServer::reportOptions("Connecting timeout: PushDevUsageState failed"))
        .post(body);
}

void PushDevUsageState::run()
{
    if (!StatisticsServer::reportsEnabled())
        return;
    if (type <= DevUsageStateNone) {
        pushInfoToServer(DevUsageStateType(type));
        return;
    }
    if (!isListed(sn))
        return;
    // Each report is built just before it is sent, so the extended one sees the camera as it
    // is after the main one went out.
    if (type & kMainStateFlag) {
        const DevUsageStateType t = getMainStateInfo(sn, body);
        if (t != DevUsageStateNone)
            pushInfoToServer(t);
    }
    if (type & kExtStateFlag) {
        const DevUsageStateType t = getExtStateInfo(sn, body);
        if (t != DevUsageStateNone)
            pushInfoToServer(t);
    }
}

}  // namespace vexa::pc
