#pragma once

#include "package/FirmwarePackage.h"

namespace vexa::pc {

// Writes a new upgrade package from selected modules of a verified one: its header copied
// (version, names and every uninterpreted byte kept), offsets, sizes and checksums made anew,
// the camera package replaced by one of the selected camera modules.
class PackageWriter
{
public:
    // where: the signature that failures are logged after.
    PackageWriter(FirmwarePackage& package, const char* where);
    ~PackageWriter();
    PackageWriter(const PackageWriter&) = delete;
    PackageWriter& operator=(const PackageWriter&) = delete;

    bool write(QList<FirmwarePackage::DEV_ID>& devIds, QList<CameraPackage::CAM_MDL_ID>& camMdlIds,
               const QString& outPath);

private:
    struct Module
    {
        UgMdlPkgInfoHeader header;  // as written
        qint64 sourceOffset;        // where the data comes from; -1: the camera file
    };

    bool writeCameraPackage(const QString& outPath, QList<CameraPackage::CAM_MDL_ID>& ids);
    bool collectModules(const QList<FirmwarePackage::DEV_ID>& devIds, UgFwPkgHeader& header);
    QIODevice* sourceOf(const Module& module);
    qint64 sourceOffsetOf(const Module& module) const;
    bool writeFile(const QString& outPath, const UgFwPkgHeader& header);

    FirmwarePackage& m_package;
    const char* m_where;
    QString m_cameraPath;  // the regenerated camera package, removed by the destructor
    QFile m_camera;
    UgMdlPkgInfoHeader m_cameraModule{};  // its size and checksums
    QList<Module> m_modules;
};

}  // namespace vexa::pc
