#pragma once

#include "package/CheckSequence.h"
#include "package/DevPlatformType.h"
#include "package/ModulePlacement.h"
#include "package/UgCamMdlInfoHeader.h"
#include "package/UgCamPkgInfoHeader.h"

#include <QFile>
#include <QList>
#include <QString>

#include <memory>

namespace vexa::pc {

// The camera package that module 1 of an upgrade package carries: its own header, camera
// module headers and module data, read in place in the package file.
//
// Created and owned by the FirmwarePackage that found it; it borrows that package's open
// file, which outlives it. One thread at a time.
class CameraPackage
{
public:
    enum CAM_MDL_ID : quint32 {
        CamMdlMain = 0,           // always part of a generated camera package
        CamMdlUpdaterfsHisi = 7,  // updater file system on Hi3516DV300 and Hi3516CV500
        CamMdlUpdaterfsSsc = 10,  // updater file system on SSC336Q and SSC339G
    };
    using UgCamPkgInfoHeader = vexa::pc::UgCamPkgInfoHeader;
    using UgCamMdlInfoHeader = vexa::pc::UgCamMdlInfoHeader;

    // offset: where the camera package starts in file; length: the bytes of the module that
    // holds it, which bound every offset and size of the camera package (-1: up to the end of
    // the file).
    CameraPackage(QFile* file, int offset, qint64 length = -1);
    ~CameraPackage();
    CameraPackage(const CameraPackage&) = delete;
    CameraPackage& operator=(const CameraPackage&) = delete;

    // Reads the headers and adds every digest the checks compare to digests. The caller runs
    // the digests over the package file together with its own, so that each byte is read
    // once; verifyFirmware() then judges with them instead of reading the file itself.
    void planChecks(std::shared_ptr<RangeDigests> digests);
    bool verifyFirmware();
    // Writes a camera package of the modules with the ids listed (0 is added when missing),
    // in list order, to outPath. The platform does not change the result.
    bool generateCameraModule(QString& outPath, QList<CAM_MDL_ID>& ids, DevPlatformType platform);
    void clear();

    QFile* pkgFile;
    int pkgOffset;
    UgCamPkgInfoHeader camHeader;
    QList<UgCamMdlInfoHeader> camMdlHeaders;
    bool verified;

private:
    struct Selected
    {
        UgCamMdlInfoHeader header;  // as written: offset in the new camera package
        quint32 sourceOffset;       // where the data is in this one
    };

    QString readHeader();
    void planModule(int index);
    bool writeSelection(const QString& outPath, const UgCamPkgInfoHeader& header,
                        const QList<Selected>& modules, const char* where) const;

    qint64 m_length;
    CheckSequence m_checks;
    ModulePlacement m_placement;              // the camera modules planned so far
    std::shared_ptr<RangeDigests> m_digests;  // planned and run, until verifyFirmware() judges
};

}  // namespace vexa::pc
