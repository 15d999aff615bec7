#include "cloud/StatisticsServer.h"

#include "cloud/CloudTimings.h"

#include <QDebug>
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
    QString placeholderLogged;  // the placeholder host whose refusal was logged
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

QString currentBase()
{
    QString prefix;
    {
        QMutexLocker locker(&base().mutex);
        prefix = base().testBase;
    }
    return prefix.isEmpty() ? builtInBase() : prefix;
}

// RFC 6761 keeps ".invalid" for names that must never resolve.
bool isPlaceholder(const QString& host)
{
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}

}  // namespace

QUrl StatisticsServer::url(const QString& path)
{
    return QUrl(currentBase() + path);
}

bool StatisticsServer::reportsEnabled()
{
    const QString host = QUrl(currentBase()).host().toLower();
    if (!isPlaceholder(host))
        return true;
    bool first = false;
    {
        QMutexLocker locker(&base().mutex);
        first = base().placeholderLogged != host;
        base().placeholderLogged = host;
    }
    if (first) {
        qInfo().noquote() << "Statistics host" << host
                          << "is a placeholder of the build: usage reports are not sent";
    }
    return false;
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
