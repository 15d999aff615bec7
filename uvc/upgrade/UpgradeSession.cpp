#include "uvc/upgrade/UpgradeSession.h"

#include "uvc/upgrade/UpgradeTimings.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QMutexLocker>
#include <QStandardPaths>

namespace vexa::pc {

namespace {

QString dataSubDir(const char* name)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                        + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/');
    if (!QDir().mkpath(dir))
        qWarning() << "Create folder failed:" << dir;
    return dir;
}

}  // namespace

UpgradeSession::UpgradeSession(const QString& sn, Reporter report)
    : m_sn(sn)
    , m_report(std::move(report))
{
}

void UpgradeSession::setProgress(int value)
{
    m_progress.store(value);
}

void UpgradeSession::raiseProgress(int by)
{
    m_progress.fetch_add(by);
}

void UpgradeSession::logProgress() const
{
    qDebug() << "===============" << progress();
}

bool UpgradeSession::pause(int nominalMs)
{
    const QDeadlineTimer deadline(UpgradeTimings::scaled(nominalMs));
    QMutexLocker locker(&m_mutex);
    while (!m_cancelled.load() && !deadline.hasExpired())
        m_wake.wait(&m_mutex, deadline);
    return !m_cancelled.load();
}

void UpgradeSession::cancel()
{
    QMutexLocker locker(&m_mutex);
    m_cancelled.store(true);
    m_wake.wakeAll();
}

QString UpgradeSession::logDir()
{
    return dataSubDir("log");
}

}  // namespace vexa::pc
