#include "package/CameraPackage.h"

#include "package/FileRange.h"
#include "package/ModulePlacement.h"
#include "package/VerifyReason.h"

#include "comm/Util.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QSaveFile>

#include <cstring>

namespace vexa::pc {

namespace {

const char* const kLevel = "Camera package layout error";

}  // namespace

CameraPackage::CameraPackage(QFile* file, int offset, qint64 length)
    : pkgFile(file)
    , pkgOffset(offset)
    , camHeader{}
    , verified(false)
    , m_length(length)
    , m_placement(kLevel, 0, 0)
{
}

CameraPackage::~CameraPackage() = default;

void CameraPackage::clear()
{
    camHeader = UgCamPkgInfoHeader{};
    camMdlHeaders.clear();
    verified = false;
}

// Steps 2 and 3 of the verification and the layout: header checksum, magic, and a header
// block and data that fit the module.
QString CameraPackage::readHeader()
{
    const qint64 length = m_length >= 0 ? m_length : pkgFile->size() - pkgOffset;
    QByteArray bytes;
    if (length < kHeaderRecordSize
        || !FileRange::read(pkgFile, pkgOffset, kHeaderRecordSize, &bytes))
        return QStringLiteral("Camera package layout error: %1 bytes cannot hold its header")
            .arg(length);
    camHeader = UgCamPkgInfoHeader::fromBytes(reinterpret_cast<const uchar*>(bytes.constData()));
    if (!camHeader.crcMatches())
        return VerifyReason::crcMismatch(camHeader.headerCrc, camHeader.computeCrc());
    if (camHeader.magic != UgCamPkgInfoHeader::kMagic)
        return QStringLiteral("Package header error");
    if (camHeader.moduleCount > ModulePlacement::kMaxModules) {
        return QStringLiteral("%1: %2 modules, at most %3")
            .arg(QLatin1String(kLevel))
            .arg(camHeader.moduleCount)
            .arg(ModulePlacement::kMaxModules);
    }
    const qint64 headerBlock = kHeaderRecordSize
                               + qint64(kHeaderRecordSize) * camHeader.moduleCount;
    if (headerBlock > camHeader.dataOffset || camHeader.dataOffset > camHeader.endOffset
        || camHeader.endOffset > length) {
        return QStringLiteral("Camera package layout error: %1 modules, data %2 to %3 in %4 bytes")
            .arg(camHeader.moduleCount)
            .arg(camHeader.dataOffset)
            .arg(camHeader.endOffset)
            .arg(length);
    }
    return {};
}

// Step 5 for module index: header checksum and place, then its data digest is planned.
void CameraPackage::planModule(int index)
{
    QByteArray bytes;
    if (!FileRange::read(pkgFile, pkgOffset + kHeaderRecordSize * qint64(index + 1),
                         kHeaderRecordSize, &bytes))
        return m_checks.fail(
            {QStringLiteral("Camera package layout error: module header %1 cannot be read")
                 .arg(index)});
    const auto header =
        UgCamMdlInfoHeader::fromBytes(reinterpret_cast<const uchar*>(bytes.constData()));
    if (!header.crcMatches())
        return m_checks.fail({VerifyReason::crcMismatch(header.headerCrc, header.computeCrc())});
    // Camera modules, too, lie at their own offsets.
    const QString misplaced = m_placement.place(quint32(index), header.offset, header.size);
    if (!misplaced.isEmpty())
        return m_checks.fail({misplaced});
    m_checks.expectMd5(*m_digests, qint64(quint32(pkgOffset)) + header.offset, header.size,
                       header.dataMd5);
    camMdlHeaders.append(header);
}

void CameraPackage::planChecks(std::shared_ptr<RangeDigests> digests)
{
    clear();
    m_checks = CheckSequence();
    m_digests = std::move(digests);
    if (!pkgFile || !pkgFile->isOpen())
        return m_checks.fail({QStringLiteral("There is no camera package in upgrade package")});
    const QString header = readHeader();
    if (!header.isEmpty())
        return m_checks.fail({header});
    m_placement = ModulePlacement(kLevel, camHeader.dataOffset, camHeader.endOffset);
    // Step 4, the data digest, comes before any module header is judged.
    m_checks.expectMd5(*m_digests, qint64(quint32(pkgOffset)) + camHeader.dataOffset,
                       camHeader.endOffset - camHeader.dataOffset, camHeader.md5);
    for (quint32 i = 0; !m_checks.stopped() && i < camHeader.moduleCount; ++i)
        planModule(int(i));
}

bool CameraPackage::verifyFirmware()
{
    if (!m_digests) {
        planChecks(std::make_shared<RangeDigests>());
        if (pkgFile && pkgFile->isOpen())
            m_digests->run(pkgFile);
    }
    const QStringList reasons = m_checks.firstFailure(*m_digests);
    m_digests.reset();
    if (!reasons.isEmpty()) {
        camMdlHeaders.clear();
        qCritical().noquote() << Q_FUNC_INFO << reasons.constFirst();
        return false;
    }
    qDebug().noquote() << Q_FUNC_INFO << "camera firmware verify successfully";
    verified = true;
    return true;
}

bool CameraPackage::generateCameraModule(QString& outPath, QList<CAM_MDL_ID>& ids,
                                         DevPlatformType platform)
{
    Q_UNUSED(platform)
    if (!verified || !pkgFile || !pkgFile->isOpen()) {
        qCritical().noquote() << Q_FUNC_INFO << "Please open package firmware and verify first";
        return false;
    }
    if (!ids.contains(CamMdlMain))
        ids.append(CamMdlMain);

    // Every module of each requested id, in request order. The header counts the modules
    // actually copied, so that repeated ids still give a consistent camera package.
    QList<Selected> selected;
    for (const CAM_MDL_ID id : ids) {
        const int before = selected.size();
        for (const UgCamMdlInfoHeader& source : qAsConst(camMdlHeaders)) {
            if (source.camMdlId == id)
                selected.append(Selected{source, source.offset});
        }
        if (selected.size() == before) {
            qCritical().noquote() << Q_FUNC_INFO
                                  << "Cannot find module with packet id =" << quint32(id);
            return false;
        }
    }
    UgCamPkgInfoHeader header = camHeader;
    header.moduleCount = quint32(selected.size());
    header.dataOffset = quint32(kHeaderRecordSize * (selected.size() + 1));
    quint32 running = header.dataOffset;
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (Selected& module : selected) {
        if (!Util::md5ForFile(pkgFile, quint32(pkgOffset) + module.sourceOffset,
                              qint32(module.header.size), md5)) {
            qCritical().noquote() << Q_FUNC_INFO << "read file failed" << pkgFile->errorString();
            return false;
        }
        module.header.offset = running;
        module.header.updateCrc();
        running += module.header.size;
    }
    header.endOffset = running;
    const QByteArray digest = md5.result();
    std::copy(digest.begin(), digest.end(), header.md5);
    header.updateCrc();
    return writeSelection(outPath, header, selected, Q_FUNC_INFO);
}

// Header, module headers, then each module's data from its old place, under a temporary name
// until all of it is written.
bool CameraPackage::writeSelection(const QString& outPath, const UgCamPkgInfoHeader& header,
                                   const QList<Selected>& modules, const char* where) const
{
    QSaveFile out(outPath);
    if (!FileRange::openForWrite(out)) {
        qCritical().noquote() << where << "Open file failed:" << outPath;
        return false;
    }
    bool written = FileRange::write(&out, headerArray(header.toBytes()));
    for (const Selected& module : modules)
        written = written && FileRange::write(&out, headerArray(module.header.toBytes()));
    for (const Selected& module : modules) {
        written = written
                  && FileRange::copy(pkgFile, pkgOffset + qint64(module.sourceOffset),
                                     module.header.size, &out, FileRange::kModuleChunk);
    }
    if (!written || !out.commit()) {
        qCritical().noquote() << where << "Write file failed:" << outPath << out.errorString();
        return false;
    }
    return true;
}

}  // namespace vexa::pc
