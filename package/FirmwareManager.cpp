#include "package/FirmwareManager.h"

#include "package/PackageNaming.h"

#include "comm/GlobalParams.h"
#include "comm/Util.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vexa::pc {

namespace {

const char* const kKeys[] = {"product", "branch", "platform"};

// The first dotted version a.b.c.d in a file name, or empty.
QString versionIn(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("([0-9]+\\.){3}[0-9]+"));
    return pattern.match(name).captured(0);
}

// Among packages of one version: "release" beats "test", which beats "debug".
bool betterBuild(const QString& candidate, const QString& best)
{
    if (candidate.contains(QLatin1String("release")))
        return true;
    return candidate.contains(QLatin1String("test")) && best.contains(QLatin1String("debug"));
}

}  // namespace

FirmwareManager& FirmwareManager::get(const QJsonObject& info)
{
    static FirmwareManager instance;
    instance.updateParam(info);
    return instance;
}

void FirmwareManager::updateParam(QJsonObject info)
{
    for (const char* key : kKeys) {
        if (!info.contains(QLatin1String(key))) {
            info = GlobalParams::get().getProductInfo();
            break;
        }
    }
    fwPrefix.clear();
    for (const char* key : kKeys)
        fwPrefix += PackageNaming::safeComponent(info.value(QLatin1String(key)).toString())
                    + QLatin1Char('_');
    fwDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QLatin1String("/firmware/");
    if (!QDir(fwDir).exists() && !QDir().mkpath(fwDir))
        qWarning().noquote() << Q_FUNC_INFO << "Create folder failed:" << fwDir;
}

// The store's entries that start with the prefix, by name ignoring case. The prefix holds no
// wildcard characters (it is made of safe names).
QStringList FirmwareManager::listPackages() const
{
    QDir dir(fwDir);
    dir.setNameFilters({fwPrefix + QLatin1Char('*')});
    return dir.entryList();
}

QString FirmwareManager::getLocalLatestFwName() const
{
    quint32 bestVersion = 0;
    QString best;
    for (const QString& name : listPackages()) {
        const QString version = versionIn(name);
        if (version.isEmpty())
            continue;
        const quint32 packed = Util::verStrToUint(version);
        if (packed > bestVersion || (packed == bestVersion && betterBuild(name, best))) {
            bestVersion = packed;
            best = name;
        }
    }
    return best;
}

qint64 FirmwareManager::getLocalLatestFwSize() const
{
    const QString name = getLocalLatestFwName();
    return name.isEmpty() ? 0 : QFileInfo(fwDir + name).size();
}

QString FirmwareManager::getLocalLatestFwVersion() const
{
    return versionIn(getLocalLatestFwName());
}

void FirmwareManager::deleteOldFirmware()
{
    deleteAllFirmwareExcept(getLocalLatestFwName());
}

void FirmwareManager::deleteAllFirmwareExcept(const QString& keep)
{
    for (const QString& name : listPackages()) {
        if (name == keep)
            continue;
        const QString twin = fwDir + QLatin1String(PackageNaming::kUgsysPrefix) + name;
        if (QFile::exists(twin))
            QFile::remove(twin);
        QFile::remove(fwDir + name);
    }
}

void FirmwareManager::deleteAllFirmware()
{
    deleteAllFirmwareExcept(QString());
}

void FirmwareManager::deleteFirmware(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        qWarning().noquote() << Q_FUNC_INFO << "Not a file name:" << name;
        return;
    }
    if (QFile::exists(fwDir + name))
        QFile::remove(fwDir + name);
}

}  // namespace vexa::pc
