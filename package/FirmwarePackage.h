#pragma once

#include "package/CameraPackage.h"
#include "package/UgFwPkgHeader.h"
#include "package/UgMdlPkgInfoHeader.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace vexa::pc {

class ModulePlacement;

// One upgrade package file: a 256-byte package header, one 256-byte header per module, and
// the module data; module 1 is a camera package.
//
// Every caller constructs a fresh object, calls verifyFirmware() once and uses the header or
// the derived-file operations only after it returned true; the object then is destroyed. It
// keeps the file open for its life and is used by one thread at a time.
class FirmwarePackage
{
public:
    enum PKG_TYPE {
        PkgTypeFull = 0,   // product_branch_platform...
        PkgTypeUgsys = 1,  // the reduced package for the camera's upgrade system: Ugsys_...
    };
    enum DEV_ID : quint32 {
        DevIdCamera = 1,  // the module that holds the camera package; other ids are opaque
    };
    using UgFwPkgHeader = vexa::pc::UgFwPkgHeader;
    using UgMdlPkgInfoHeader = vexa::pc::UgMdlPkgInfoHeader;

    FirmwarePackage(QString path, PKG_TYPE type);
    ~FirmwarePackage();
    FirmwarePackage(const FirmwarePackage&) = delete;
    FirmwarePackage& operator=(const FirmwarePackage&) = delete;

    // File name, header checksum and layout, data MD5, every module and the camera package.
    // Each failure is logged with its reason.
    bool verifyFirmware();
    // While `cancelled` (owned by the caller, any thread may set it) is true, a verification
    // reads no further and fails: its waiter is kept no longer than one piece of reading.
    void setCancelFlag(const std::atomic<bool>* cancelled) { m_cancelled = cancelled; }
    // Index of the header's build type: "release" 0, "test" 1, "debug" 2, anything else 3.
    int getDeviceType() const;

    // Writes "Ugsys_" + the file name beside the package: the camera package reduced to
    // module 0 and the platform's updater file system.
    bool generateUgsysFwPackage();
    // Writes a package of the modules with the ids listed, the camera package reduced to the
    // camera modules listed.
    bool generateFwPackage(QList<DEV_ID>& devIds, QList<CameraPackage::CAM_MDL_ID>& camMdlIds,
                           QString& outPath);
    // Writes the patch head (header block, camera headers, other modules whole) and appends
    // the segment bounds of the package.
    bool generateFwPatchHead(QString& outPath, QList<uint32_t>& bounds);
    // Writes the platform's updater file system module.
    bool extractUpdaterfs(const QString& outPath);
    // Copies the package for platform out of the file pkgPath (a package whose name holds the
    // platform, or a bundle "..._All..." of packages end to end) into outDir, which ends with
    // "/"; the copy's path, or empty.
    static QString extractFirmware(const QString& pkgPath, const QString& platform,
                                   const QString& outDir);

    std::unique_ptr<QFile> pkgFile;
    QString pkgPath;
    UgFwPkgHeader pkgHeader;
    QList<UgMdlPkgInfoHeader> mdlHeaders;
    std::unique_ptr<CameraPackage> camPackage;
    bool verified;
    PKG_TYPE pkgType;

private:
    QStringList checkName(const char* where) const;
    QStringList checkHeader() const;
    QStringList checkData();
    void planModule(quint32 index, RangeDigests& digests, CheckSequence& checks,
                    ModulePlacement& placement);
    bool cancelled() const;
    bool requireVerified(const char* where) const;

    const std::atomic<bool>* m_cancelled = nullptr;
};

}  // namespace vexa::pc
