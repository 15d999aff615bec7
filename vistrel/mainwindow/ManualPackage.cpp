#include "vistrel/mainwindow/ManualPackage.h"

#include "package/FirmwarePackage.h"
#include "package/StoreWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <cstdio>

using vexa::pc::FirmwarePackage;
using vexa::pc::StoreWorkFolder;

namespace {

bool verify(const QString& path, quint32& version)
{
    FirmwarePackage package(path, FirmwarePackage::PkgTypeFull);
    if (!package.verifyFirmware())
        return false;
    version = package.pkgHeader.version;
    return true;
}

}  // namespace

QString ManualPackage::storeVerified(const QString& chosen, const QString& platform,
                                     const QString& storeDir, const std::atomic<bool>& cancelled,
                                     quint32& version)
{
    // Inside the store, so that the verified copy moves in by a rename; what a run killed
    // meanwhile leaves there is swept at the next start.
    if (!QDir().mkpath(storeDir))
        return {};
    const StoreWorkFolder staging(storeDir, QStringLiteral("verifying"));
    if (!staging.isValid())
        return {};
    const QString copy = FirmwarePackage::extractFirmware(chosen, platform, staging.path());
    quint32 found = 0;
    if (copy.isEmpty() || !verify(copy, found)) {
        qWarning() << "Package not stored:" << chosen << "is not a valid package for" << platform;
        return {};
    }
    if (cancelled)
        return {};
    // rename() replaces a file of that name at once: a damaged copy left by an earlier attempt
    // never stands in the way of a good one.
    const QString target = QDir(storeDir).filePath(QFileInfo(copy).fileName());
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData())
        != 0) {
        qWarning() << "Package not stored: cannot move it to" << target;
        return {};
    }
    version = found;
    return target;
}
