#include "cloud/StatisticsServer.h"

#include "cloud/CloudTimings.h"

#include <QMutex>
#include <QMutexLocker>

#ifndef KALVEN_STATS_HOST
#error "KALVEN_STATS_HOST must name the statistics host"
#endif

namespace vexa::pc {

namespace {

struct Base
{
    QMutex mutex;
    QString testBase;
};

Base& base()
{
    static Base instance;
    return instance;
}

QString builtInBase()
{
    return QStringLiteral("http://") + QStringLiteral(KALVEN_STATS_HOST) + QLatin1Char(':')
           + QString::number(StatisticsServer::kPort);
}

}  // namespace

QUrl StatisticsServer::url(const QString& path)
{
    QString prefix;
    {
        QMutexLocker locker(&base().mutex);
        prefix = base().testBase;
    }
    if (prefix.isEmpty())
        prefix = builtInBase();
    return QUrl(prefix + path);
}

CloudExchange::Options StatisticsServer::reportOptions(const char* connectingWarning)
{
    CloudExchange::Options options;
    options.connectingWarning = connectingWarning;
    options.refusalLevel = QtCriticalMsg;
    options.waitWhenNotStarted = true;
    options.guardMs = CloudTimings::jobGuardMs();
    return options;
}

void StatisticsServer::setBaseForTesting(const QString& testBase)
{
    QMutexLocker locker(&base().mutex);
    base().testBase = testBase;
}

}  // namespace vexa::pc
