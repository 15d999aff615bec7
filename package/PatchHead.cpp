#include "package/PatchHead.h"

#include "package/FileRange.h"

#include <QDebug>
#include <QSaveFile>

namespace vexa::pc {

PatchHead::PatchHead(const FirmwarePackage& package, const char* where)
    : m_package(package)
    , m_where(where)
{
}

// Of module 1 only the camera header block; a module shorter than that gives what it has.
quint32 PatchHead::headLength(const UgMdlPkgInfoHeader& module) const
{
    if (module.devId != FirmwarePackage::DevIdCamera)
        return module.size;
    return std::min(m_package.camPackage->camHeader.dataOffset, module.size);
}

bool PatchHead::build(QByteArray* head)
{
    const UgFwPkgHeader& header = m_package.pkgHeader;
    qint64 size = header.dataOffset;
    for (const UgMdlPkgInfoHeader& module : m_package.mdlHeaders)
        size += headLength(module);
    // Modules do not overlap in a sound package, so the head never outgrows it.
    if (size > header.totalSize) {
        qCritical().noquote() << m_where << "patch head size error:" << size << "vs"
                              << header.totalSize;
        return false;
    }
    QFile* file = m_package.pkgFile.get();
    if (!file->seek(0)) {
        qCritical().noquote() << m_where << "seek file failed:" << file->errorString();
        return false;
    }
    *head = file->read(header.dataOffset);
    if (head->size() != qint64(header.dataOffset)) {
        qCritical().noquote() << m_where << "read file failed" << file->errorString();
        return false;
    }
    for (quint32 i = 0; i < header.moduleCount; ++i) {
        uchar* record = reinterpret_cast<uchar*>(head->data()) + kHeaderRecordSize * (i + 1);
        auto module = UgMdlPkgInfoHeader::fromBytes(record);
        module.headLength = headLength(module);
        module.headOffset = quint32(head->size());
        QByteArray bytes;
        if (!FileRange::read(file, module.offset, module.headLength, &bytes)) {
            qCritical().noquote() << m_where << "read file failed" << file->errorString();
            return false;
        }
        module.updateCrc();
        const HeaderBytes updated = module.toBytes();
        std::copy(updated.begin(), updated.end(), record);
        head->append(bytes);
    }
    return true;
}

void PatchHead::appendBounds(QList<uint32_t>& bounds) const
{
    const CameraPackage& camera = *m_package.camPackage;
    for (const UgCamMdlInfoHeader& module : camera.camMdlHeaders) {
        if (module.offset != camera.camHeader.dataOffset)
            bounds.append(uint32_t(camera.pkgOffset) + module.offset);
    }
    bounds.append(m_package.pkgHeader.totalSize);
}

bool PatchHead::write(const QString& outPath, QList<uint32_t>& bounds)
{
    QByteArray head;
    if (!build(&head))
        return false;
    appendBounds(bounds);
    QSaveFile out(outPath);
    if (!FileRange::openForWrite(out)) {
        qCritical().noquote() << m_where << "open file failed:" << outPath << out.errorString();
        return false;
    }
    if (!FileRange::write(&out, head) || !out.commit()) {
        qCritical().noquote() << m_where << "write file failed:" << outPath << out.errorString();
        return false;
    }
    return true;
}

}  // namespace vexa::pc
