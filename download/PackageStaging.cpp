#include "download/PackageStaging.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace vexa::pc {

namespace {

const char* const kFolder = ".download";

}  // namespace

PackageStaging::PackageStaging(QString targetDir)
    : m_targetDir(std::move(targetDir))
{
}

QString PackageStaging::stagedPath(const QString& name) const
{
    return m_targetDir + QLatin1String(kFolder) + QLatin1Char('/') + name;
}

QString PackageStaging::targetPath(const QString& name) const
{
    return m_targetDir + name;
}

bool PackageStaging::prepare() const
{
    const QString folder = m_targetDir + QLatin1String(kFolder);
    if (QDir().mkpath(folder))
        return true;
    qCritical().noquote() << "Create folder failed:" << folder;
    return false;
}

bool PackageStaging::publish(const QStringList& names) const
{
    for (const QString& name : names) {
        // rename(2) replaces an existing target atomically: there is never a moment without a
        // complete file under the name.
        if (std::rename(QFile::encodeName(stagedPath(name)).constData(),
                        QFile::encodeName(targetPath(name)).constData())
            != 0) {
            qCritical().noquote() << "Move file failed:" << stagedPath(name) << "to"
                                  << targetPath(name);
            return false;
        }
    }
    return true;
}

void PackageStaging::discard(const QStringList& names) const
{
    for (const QString& name : names) {
        if (QFile::exists(stagedPath(name)))
            QFile::remove(stagedPath(name));
    }
    QDir(m_targetDir).rmdir(QLatin1String(kFolder));
}

void PackageStaging::sweep() const
{
    QDir folder(m_targetDir + QLatin1String(kFolder));
    if (folder.exists() && !folder.removeRecursively())
        qWarning().noquote() << "Cannot remove the unfinished downloads in" << folder.path();
}

}  // namespace vexa::pc
