#include "httpserver/LocalPackageStore.h"

#include "httpserver/FileStamp.h"
#include "httpserver/StampedMemory.h"
#include "httpserver/VerifiedPackages.h"

#include "comm/Util.h"
#include "package/FirmwarePackage.h"
#include "package/PackageNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vexa::pc {

namespace {

// Twins that could not be made, and why, by the package's path.
StampedMemory<LocalPackageStore::TwinResult> g_twinFailures;

const QString kRelease = QStringLiteral("release");
const QString kTest = QStringLiteral("test");
const QString kDebug = QStringLiteral("debug");

bool statusWanted(const QString& name, const QString& wantedStatus)
{
    if (wantedStatus == kRelease)
        return name.contains(kRelease);
    if (wantedStatus == kTest)
        return !name.contains(kDebug);
    return true;
}

// At an equal version: release wins over anything, test only over debug.
bool betterBuild(const QString& name, const QString& best)
{
    return name.contains(kRelease) || (name.contains(kTest) && best.contains(kDebug));
}

}  // namespace

QString LocalPackageStore::directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/firmware");
}

QString LocalPackageStore::pathOf(const QString& name)
{
    return directory() + QLatin1Char('/') + name;
}

QString LocalPackageStore::twinPathOf(const QString& name)
{
    return directory() + QLatin1Char('/') + QLatin1String(PackageNaming::kUgsysPrefix) + name;
}

QStringList LocalPackageStore::entries()
{
    return QDir(directory()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

LocalPackageStore::Newest LocalPackageStore::newest(const QString& prefix,
                                                    const QString& wantedStatus)
{
    Newest best;
    for (const QString& name : entries()) {
        if (!name.startsWith(prefix) || !statusWanted(name, wantedStatus))
            continue;
        const uint version =
            Util::verStrToUint(name.mid(prefix.size()).section(QLatin1Char('_'), 0, 0));
        // A version that packs to 0 never counts: the best starts there.
        if (version > best.version
            || (best.found() && version == best.version && betterBuild(name, best.name)))
            best = {name, version};
    }
    return best;
}

bool LocalPackageStore::isValidPackage(const QString& name, const std::atomic<bool>* stop)
{
    return VerifiedPackages::isValid(pathOf(name), FirmwarePackage::PkgTypeFull, stop);
}

std::unique_ptr<QFile> LocalPackageStore::openPackage(const QString& name,
                                                      const std::atomic<bool>* stop)
{
    return VerifiedPackages::open(pathOf(name), FirmwarePackage::PkgTypeFull, stop);
}

std::unique_ptr<QFile> LocalPackageStore::openTwin(const QString& name,
                                                   const std::atomic<bool>* stop)
{
    return VerifiedPackages::open(twinPathOf(name), FirmwarePackage::PkgTypeUgsys, stop);
}

LocalPackageStore::TwinResult LocalPackageStore::prepareTwin(const QString& name,
                                                             const std::atomic<bool>* stop)
{
    const QString twin = twinPathOf(name);
    if (QFileInfo(twin).isFile()
        && VerifiedPackages::isValid(twin, FirmwarePackage::PkgTypeUgsys, stop))
        return TwinResult::Ready;
    // Making the twin needs the package read and checked by the object that makes it; this
    // happens once per change of the package: a twin made is kept, and a twin that could not
    // be made is not tried again until the package changes.
    const QString path = pathOf(name);
    const std::optional<FileStamp> stamp = FileStamp::ofPath(path);
    if (stamp) {
        if (const std::optional<TwinResult> failed = g_twinFailures.recall(path, *stamp))
            return *failed;
    }
    FirmwarePackage package(path, FirmwarePackage::PkgTypeFull);
    package.setCancelFlag(stop);
    TwinResult result = TwinResult::Ready;
    if (!package.verifyFirmware())
        result = TwinResult::InvalidPackage;
    else if (!package.generateUgsysFwPackage())
        result = TwinResult::GenerateFailed;
    // Only a judgement of the package as it still is counts; a stopped check judged nothing.
    const bool stopped = stop && stop->load();
    if (result != TwinResult::Ready && !stopped && stamp && FileStamp::ofPath(path) == stamp)
        g_twinFailures.keep(path, *stamp, result);
    return result;
}

QString LocalPackageStore::statusOf(const QString& name)
{
    if (name.contains(kRelease))
        return kRelease;
    if (name.contains(kTest))
        return kTest;
    return kDebug;
}

}  // namespace vexa::pc
