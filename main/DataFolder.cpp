#include "main/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

namespace vexa::pc {

const char* const DataFolder::kSettingsFile = "/config/kalven_macos.ini";
const char* const DataFolder::kLoggingFile = "/config/logging_vistrel.ini";

namespace {

struct SubFolder
{
    const char* name;
    const char* failure;
};

const SubFolder kSubFolders[] = {
    {"/firmware", "create firmware dir failed"},
    {"/log", "create log dir failed"},
    {"/config", "create config dir failed"},
};

void copyDefault(const QString& dataDir, const QString& installDir, const char* file)
{
    const QString target = dataDir + QLatin1String(file);
    if (QFile::exists(target))
        return;
    const QString source = installDir + QLatin1String(file);
    if (!QFile::copy(source, target)) {
        qWarning() << "Cannot copy the default" << source << "to" << target;
        return;
    }
    // The defaults may be installed read-only; the copy must take the application's saves.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
}

}  // namespace

bool DataFolder::prepare(const QString& dataDir, const QString& installDir)
{
    if (!QDir(dataDir).exists() && !QDir().mkpath(dataDir)) {
        qDebug() << "create dir failed:" << dataDir;
        return false;
    }
    for (const SubFolder& sub : kSubFolders) {
        const QString path = dataDir + QLatin1String(sub.name);
        if (!QDir(path).exists() && !QDir().mkdir(path)) {
            qDebug() << sub.failure;
            return false;
        }
    }
    copyDefault(dataDir, installDir, kSettingsFile);
    copyDefault(dataDir, installDir, kLoggingFile);
    return true;
}

QString DataFolder::configFile(const QString& dataDir, const QString& installDir,
                               const char* configFile)
{
    const QString userCopy = dataDir + QLatin1String(configFile);
    return QFile::exists(userCopy) ? userCopy : installDir + QLatin1String(configFile);
}

}  // namespace vexa::pc
