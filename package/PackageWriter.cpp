#include "package/PackageWriter.h"

#include "package/FileRange.h"

#include "comm/Util.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QSaveFile>

#include <limits>

namespace vexa::pc {

namespace {

// The platform argument of the camera package writer, read from the output path.
DevPlatformType platformOfPath(const QString& path)
{
    if (path.contains(QLatin1String("SSC336Q")))
        return DevPlatformSSC336Q;
    if (path.contains(QLatin1String("SSC339G")))
        return DevPlatformSSC339G;
    if (path.contains(QLatin1String("Hi3516CV500")))
        return DevPlatformHi3516CV500;
    return DevPlatformHi3516DV300;
}

}  // namespace

PackageWriter::PackageWriter(FirmwarePackage& package, const char* where)
    : m_package(package)
    , m_where(where)
{
}

PackageWriter::~PackageWriter()
{
    m_camera.close();
    if (!m_cameraPath.isEmpty())
        QFile::remove(m_cameraPath);
}

bool PackageWriter::write(QList<FirmwarePackage::DEV_ID>& devIds,
                          QList<CameraPackage::CAM_MDL_ID>& camMdlIds, const QString& outPath)
{
    // Without a camera package the source has no module 1, which the search for the
    // requested modules then reports.
    if (!camMdlIds.isEmpty() && devIds.contains(FirmwarePackage::DevIdCamera)
        && m_package.camPackage && !writeCameraPackage(outPath, camMdlIds)) {
        return false;
    }
    UgFwPkgHeader header = m_package.pkgHeader;
    if (!collectModules(devIds, header))
        return false;
    return writeFile(outPath, header);
}

// The selected camera modules go to a camera package of their own beside the output first;
// its size and checksums go into the camera module's header.
bool PackageWriter::writeCameraPackage(const QString& outPath,
                                       QList<CameraPackage::CAM_MDL_ID>& ids)
{
    m_cameraPath = outPath + QLatin1String(".cam_temp");
    if (!m_package.camPackage->generateCameraModule(m_cameraPath, ids, platformOfPath(outPath))) {
        qCritical().noquote() << m_where << "generateCameraModule camera package failed";
        return false;
    }
    m_camera.setFileName(m_cameraPath);
    if (!m_camera.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << m_where << "Open file failed:" << m_cameraPath;
        return false;
    }
    qDebug().noquote() << m_where << "Camera package size =" << m_camera.size();
    m_cameraModule.size = quint32(m_camera.size());
    bool crcOk = false;
    m_cameraModule.dataCrc = FileRange::crc32(&m_camera, 0, m_cameraModule.size, &crcOk);
    const QByteArray md5 = Util::md5ForFile(&m_camera, 0);
    if (!crcOk || md5.size() != 16) {
        qCritical().noquote() << m_where << "read file failed" << m_camera.errorString();
        return false;
    }
    std::copy(md5.begin(), md5.end(), m_cameraModule.dataMd5);
    return true;
}

// Every source module of each requested id, in request order, with its new offset. The header
// counts the modules actually copied, so that a source with a repeated id still gives a
// consistent package.
bool PackageWriter::collectModules(const QList<FirmwarePackage::DEV_ID>& devIds,
                                   UgFwPkgHeader& header)
{
    for (const FirmwarePackage::DEV_ID id : devIds) {
        bool found = false;
        for (const UgMdlPkgInfoHeader& source : qAsConst(m_package.mdlHeaders)) {
            if (source.devId != id)
                continue;
            found = true;
            Module module{source, source.offset};
            if (id == FirmwarePackage::DevIdCamera && !m_cameraPath.isEmpty()) {
                module.header.size = m_cameraModule.size;
                module.header.dataCrc = m_cameraModule.dataCrc;
                std::copy(std::begin(m_cameraModule.dataMd5), std::end(m_cameraModule.dataMd5),
                          module.header.dataMd5);
                module.sourceOffset = -1;
            }
            m_modules.append(module);
        }
        if (!found) {
            qCritical().noquote() << m_where
                                  << "Cannot find module with device id =" << quint32(id);
            return false;
        }
    }
    header.moduleCount = quint32(m_modules.size());
    header.dataOffset = quint32(kHeaderRecordSize * (m_modules.size() + 1));
    qint64 running = header.dataOffset;
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (Module& module : m_modules) {
        module.header.offset = quint32(running);
        module.header.updateCrc();
        running += module.header.size;
        if (running > std::numeric_limits<qint32>::max()
            || !Util::md5ForFile(sourceOf(module), quint32(sourceOffsetOf(module)),
                                 qint32(module.header.size), md5)) {
            qCritical().noquote() << m_where << "read file failed";
            return false;
        }
    }
    header.totalSize = quint32(running);
    const QByteArray digest = md5.result();
    std::copy(digest.begin(), digest.end(), header.md5);
    header.updateCrc();
    return true;
}

QIODevice* PackageWriter::sourceOf(const Module& module)
{
    return module.sourceOffset < 0 ? static_cast<QIODevice*>(&m_camera) : m_package.pkgFile.get();
}

qint64 PackageWriter::sourceOffsetOf(const Module& module) const
{
    return module.sourceOffset < 0 ? 0 : module.sourceOffset;
}

bool PackageWriter::writeFile(const QString& outPath, const UgFwPkgHeader& header)
{
    QSaveFile out(outPath);
    if (!FileRange::openForWrite(out)) {
        qCritical().noquote() << m_where << "Open file failed:" << outPath;
        return false;
    }
    bool written = FileRange::write(&out, headerArray(header.toBytes()));
    for (const Module& module : qAsConst(m_modules))
        written = written && FileRange::write(&out, headerArray(module.header.toBytes()));
    for (const Module& module : qAsConst(m_modules)) {
        written = written
                  && FileRange::copy(sourceOf(module), sourceOffsetOf(module), module.header.size,
                                     &out, FileRange::kModuleChunk);
    }
    if (!written || !out.commit()) {
        qCritical().noquote() << m_where << "Write file failed:" << outPath << out.errorString();
        return false;
    }
    return true;
}

}  // namespace vexa::pc
