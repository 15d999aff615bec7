#include "package/FirmwareManager.h"

#include "package/PackageClaims.h"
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

// Packages are regular files: a folder or a link under a package's name is none.
constexpr QDir::Filters kPackageFiles = QDir::Files | QDir::NoSymLinks;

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

// The newest of `names` (see getLocalLatestFwName()), or empty.
QString newestOf(const QStringList& names)
{
    quint32 bestVersion = 0;
    QString best;
    for (const QString& name : names) {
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

}  // namespace

FirmwareManager& FirmwareManager::get(const QJsonObject& info)
{
    static FirmwareManager instance;
    instance.updateParam(info);
    return instance;
}

void FirmwareManager::updateParam(QJsonObject info)
{
    fwPrefix = prefixOf(std::move(info));
    fwDir = storeDir();
}

QString FirmwareManager::prefixOf(QJsonObject info)
{
    for (const char* key : kKeys) {
        if (!info.contains(QLatin1String(key))) {
            info = GlobalParams::get().getProductInfo();
            break;
        }
    }
    QString prefix;
    for (const char* key : kKeys)
        prefix += PackageNaming::safeComponent(info.value(QLatin1String(key)).toString())
                  + QLatin1Char('_');
    return prefix;
}

QString FirmwareManager::storeDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                        + QLatin1String("/firmware/");
    if (!QDir(dir).exists() && !QDir().mkpath(dir))
        qWarning().noquote() << Q_FUNC_INFO << "Create folder failed:" << dir;
    return dir;
}

// The entries of `dir` of the kinds `filters` names that start with the prefix, by name
// ignoring case. The prefix holds no wildcard characters (it is made of safe names).
QStringList FirmwareManager::listPackages(const QString& dir, const QString& prefix,
                                          QDir::Filters filters)
{
    QDir folder(dir);
    folder.setNameFilters({prefix + QLatin1Char('*')});
    folder.setFilter(filters);
    return folder.entryList();
}

QString FirmwareManager::getLocalLatestFwName() const
{
    return newestOf(listPackages(fwDir, fwPrefix, kPackageFiles));
}

QStringList FirmwareManager::packagesNewestFirst(const QString& dir, const QString& prefix)
{
    QStringList left = listPackages(dir, prefix, kPackageFiles);
    QStringList ranked;
    // The build words make no order of their own (of two test builds the first listed wins,
    // of two release builds the last): picking the newest of the rest again and again keeps
    // the first pick the one getLocalLatestFwName() makes. Stores hold a handful of files.
    for (QString next = newestOf(left); !next.isEmpty(); next = newestOf(left)) {
        ranked.append(next);
        left.removeOne(next);
    }
    return ranked;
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
    for (const QString& name : listPackages(fwDir, fwPrefix, QDir::AllEntries)) {
        if (name == keep)
            continue;
        PackageClaims::remove(fwDir + QLatin1String(PackageNaming::kUgsysPrefix) + name);
        PackageClaims::remove(fwDir + name);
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
    PackageClaims::remove(fwDir + name);
}

}  // namespace vexa::pc
