#include "package/FirmwarePackage.h"

#include "package/BundleExtractor.h"
#include "package/FileRange.h"
#include "package/ModulePlacement.h"
#include "package/PackageNaming.h"
#include "package/PackageWriter.h"
#include "package/PatchHead.h"
#include "package/VerifyReason.h"

#include "comm/Util.h"

#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <limits>

namespace vexa::pc {

namespace {

// Offsets and lengths of the format are 32-bit, and the checksum helpers take signed 32-bit
// lengths: no package may be larger.
constexpr qint64 kMaxPackageSize = std::numeric_limits<qint32>::max();

const char* const kBuildTypes[] = {"release", "test", "debug"};

}  // namespace

FirmwarePackage::FirmwarePackage(QString path, PKG_TYPE type)
    : pkgFile(std::make_unique<QFile>(path))
    , pkgPath(std::move(path))
    , pkgHeader{}
    , verified(false)
    , pkgType(type)
{
    // A file that cannot be opened reads as zeros and fails verification.
    pkgFile->open(QIODevice::ReadOnly);
}

FirmwarePackage::~FirmwarePackage()
{
    camPackage.reset();
    pkgFile->close();
}

int FirmwarePackage::getDeviceType() const
{
    const QString buildType = recordText(pkgHeader.buildType);
    for (int i = 0; i < int(std::size(kBuildTypes)); ++i) {
        if (buildType == QLatin1String(kBuildTypes[i]))
            return i;
    }
    return int(std::size(kBuildTypes));
}

// Steps 2 to 4: the name must start with the header's prefix and the path must hold its version.
QStringList FirmwarePackage::checkName(const char* where) const
{
    QString prefix = PackageNaming::namePrefix(pkgHeader);
    if (pkgType == PkgTypeUgsys)
        prefix.prepend(QLatin1String(PackageNaming::kUgsysPrefix));
    else
        qDebug().noquote() << where << pkgPath;
    const QString fileName = PackageNaming::fileNameOf(pkgPath);
    if (!fileName.startsWith(prefix))
        return {QStringLiteral("File name invalid: ") + fileName};
    return PackageNaming::versionMismatch(pkgHeader, pkgPath);
}

// Steps 5 and 6, and the layout: every later read stays inside the file.
QStringList FirmwarePackage::checkHeader() const
{
    if (!pkgHeader.crcMatches())
        return {VerifyReason::crcMismatch(pkgHeader.headerCrc, pkgHeader.computeCrc())};
    if (pkgHeader.magic != UgFwPkgHeader::kMagic || pkgHeader.totalSize != pkgFile->size())
        return {QStringLiteral("Package header error")};
    if (pkgHeader.moduleCount > ModulePlacement::kMaxModules) {
        return {QStringLiteral("Package layout error: %1 modules, at most %2")
                    .arg(pkgHeader.moduleCount)
                    .arg(ModulePlacement::kMaxModules)};
    }
    const qint64 headerBlock = kHeaderRecordSize * (qint64(pkgHeader.moduleCount) + 1);
    if (pkgHeader.totalSize > kMaxPackageSize || headerBlock > pkgHeader.dataOffset
        || pkgHeader.dataOffset > pkgHeader.totalSize) {
        return {QStringLiteral("Package layout error: %1 modules, data from %2 in %3 bytes")
                    .arg(pkgHeader.moduleCount)
                    .arg(pkgHeader.dataOffset)
                    .arg(pkgHeader.totalSize)};
    }
    return {};
}

// Step 8 for one module: header checksum and place; its data checksum is planned.
void FirmwarePackage::planModule(quint32 index, RangeDigests& digests, CheckSequence& checks,
                                 ModulePlacement& placement)
{
    QByteArray bytes;
    if (!FileRange::read(pkgFile.get(), kHeaderRecordSize * (qint64(index) + 1), kHeaderRecordSize,
                         &bytes))
        return checks.fail(
            {QStringLiteral("Package layout error: module header %1 cannot be read").arg(index)});
    const auto header =
        UgMdlPkgInfoHeader::fromBytes(reinterpret_cast<const uchar*>(bytes.constData()));
    if (!header.crcMatches())
        return checks.fail({VerifyReason::crcMismatch(header.headerCrc, header.computeCrc())});
    const QString misplaced = placement.place(index, header.offset, header.size);
    if (!misplaced.isEmpty())
        return checks.fail({misplaced});
    checks.expectCrc32(digests, header.offset, header.size, header.dataCrc);
    mdlHeaders.append(header);
    if (header.devId == DevIdCamera)
        camPackage = std::make_unique<CameraPackage>(pkgFile.get(), int(header.offset),
                                                     header.size);
}

// Steps 7 and 8, and the digests of the camera package, from one pass over the file: the
// camera package is hashed inside the package digest, its module's checksum and its own
// digests at the same time. The checks are judged in their order afterwards, so the first
// failure is the one the steps one after another would have met.
QStringList FirmwarePackage::checkData()
{
    auto digests = std::make_shared<RangeDigests>();
    CheckSequence checks;
    checks.expectMd5(*digests, pkgHeader.dataOffset,
                     pkgHeader.totalSize - qint64(pkgHeader.dataOffset), pkgHeader.md5);
    ModulePlacement placement("Package layout error", pkgHeader.dataOffset, pkgHeader.totalSize);
    for (quint32 i = 0; !checks.stopped() && !cancelled() && i < pkgHeader.moduleCount; ++i)
        planModule(i, *digests, checks, placement);
    // Step 9 judges the camera package only after every module passed; a failure planned
    // above ends the verification before it.
    if (camPackage && !checks.stopped() && !cancelled())
        camPackage->planChecks(digests);
    // The planning reads a header per module: a cancel during it is obeyed before the pass.
    if (!cancelled())
        digests->run(pkgFile.get(), m_cancelled);
    if (cancelled() || digests->wasCancelled())
        return {QStringLiteral("Verification cancelled")};
    return checks.firstFailure(*digests);
}

bool FirmwarePackage::verifyFirmware()
{
    mdlHeaders.clear();
    camPackage.reset();
    verified = false;
    QByteArray bytes;
    if (pkgFile->seek(0))
        bytes = pkgFile->read(kHeaderRecordSize);
    bytes.append(QByteArray(kHeaderRecordSize - bytes.size(), '\0'));
    pkgHeader = UgFwPkgHeader::fromBytes(reinterpret_cast<const uchar*>(bytes.constData()));

    QStringList reasons = checkName(Q_FUNC_INFO);
    if (reasons.isEmpty())
        reasons = checkHeader();
    if (reasons.isEmpty())
        reasons = checkData();
    for (const QString& reason : qAsConst(reasons))
        qCritical().noquote() << Q_FUNC_INFO << reason;
    if (!reasons.isEmpty() || (camPackage && !camPackage->verifyFirmware()))
        return false;
    verified = true;
    return true;
}

bool FirmwarePackage::cancelled() const
{
    return m_cancelled && m_cancelled->load();
}

bool FirmwarePackage::requireVerified(const char* where) const
{
    if (!verified)
        qCritical().noquote() << where
                              << "Please verify firmware first by calling verifyFirmware()";
    return verified;
}

bool FirmwarePackage::generateUgsysFwPackage()
{
    if (pkgType == PkgTypeUgsys) {
        qInfo().noquote() << Q_FUNC_INFO << "Current package is already used for ugsys";
        return true;
    }
    if (!requireVerified(Q_FUNC_INFO))
        return false;
    QList<DEV_ID> devIds{DevIdCamera};
    const bool ssc = updaterfsModuleId(recordText(pkgHeader.platform))
                     == CameraPackage::CamMdlUpdaterfsSsc;
    QList<CameraPackage::CAM_MDL_ID> camMdlIds{
        CameraPackage::CamMdlMain,
        ssc ? CameraPackage::CamMdlUpdaterfsSsc : CameraPackage::CamMdlUpdaterfsHisi};
    const QFileInfo info(pkgPath);
    QString outPath = info.path() + QLatin1Char('/') + QLatin1String(PackageNaming::kUgsysPrefix)
                      + info.fileName();
    const bool generated = generateFwPackage(devIds, camMdlIds, outPath);
    if (!generated)
        qCritical().noquote() << Q_FUNC_INFO << "Generate package failed: " + outPath;
    return generated;
}

bool FirmwarePackage::generateFwPackage(QList<DEV_ID>& devIds,
                                        QList<CameraPackage::CAM_MDL_ID>& camMdlIds,
                                        QString& outPath)
{
    if (!requireVerified(Q_FUNC_INFO))
        return false;
    return PackageWriter(*this, Q_FUNC_INFO).write(devIds, camMdlIds, outPath);
}

bool FirmwarePackage::generateFwPatchHead(QString& outPath, QList<uint32_t>& bounds)
{
    if (!requireVerified(Q_FUNC_INFO))
        return false;
    if (!camPackage) {
        qCritical().noquote() << Q_FUNC_INFO << "camera fw does not exist";
        return false;
    }
    return PatchHead(*this, Q_FUNC_INFO).write(outPath, bounds);
}

bool FirmwarePackage::extractUpdaterfs(const QString& outPath)
{
    const int moduleId = updaterfsModuleId(recordText(pkgHeader.platform));
    if (moduleId < 0) {
        qCritical().noquote()
            << Q_FUNC_INFO << "Only support Hi3516DV300, Hi3516CV500, SSC336Q, SSC339G at present";
        return false;
    }
    if (!requireVerified(Q_FUNC_INFO))
        return false;
    const UgCamMdlInfoHeader* updaterfs = nullptr;
    if (camPackage) {
        for (const UgCamMdlInfoHeader& module : qAsConst(camPackage->camMdlHeaders)) {
            if (module.camMdlId == quint32(moduleId))
                updaterfs = &module;
        }
    }
    if (!updaterfs || updaterfs->size == 0) {
        qCritical().noquote() << Q_FUNC_INFO << "Cannot find updaterfs";
        return false;
    }
    QSaveFile out(outPath);
    if (!FileRange::openForWrite(out)) {
        qCritical().noquote() << Q_FUNC_INFO << "Open file failed:" << outPath;
        return false;
    }
    const qint64 from = qint64(camPackage->pkgOffset) + updaterfs->offset;
    if (!FileRange::copy(pkgFile.get(), from, updaterfs->size, &out, FileRange::kModuleChunk)
        || !out.commit()) {
        qCritical().noquote() << Q_FUNC_INFO << "Write file failed:" << outPath
                              << out.errorString();
        return false;
    }
    return true;
}

QString FirmwarePackage::extractFirmware(const QString& pkgPath, const QString& platform,
                                         const QString& outDir)
{
    return BundleExtractor(pkgPath, platform, outDir, Q_FUNC_INFO).extract();
}

}  // namespace vexa::pc
