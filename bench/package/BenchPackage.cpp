#include "BenchPackage.h"

#include "package/UgCamMdlInfoHeader.h"
#include "package/UgCamPkgInfoHeader.h"
#include "package/UgFwPkgHeader.h"
#include "package/UgMdlPkgInfoHeader.h"

#include "comm/Util.h"

#include <QCryptographicHash>

#include <cstring>

namespace vexa::pc::bench {

namespace {

void copyDigest(const QByteArray& data, uchar (&field)[16])
{
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Md5);
    std::memcpy(field, digest.constData(), 16);
}

void copyText(const char* text, char (&field)[16])
{
    std::strncpy(field, text, 16);
}

}  // namespace

QByteArray BenchPackage::cameraPackage(const QList<Part>& modules)
{
    UgCamPkgInfoHeader header{};
    header.magic = UgCamPkgInfoHeader::kMagic;
    header.moduleCount = quint32(modules.size());
    header.dataOffset = quint32(256 * (modules.size() + 1));
    QByteArray headers;
    QByteArray data;
    for (const Part& part : modules) {
        UgCamMdlInfoHeader module{};
        module.camMdlId = part.first;
        module.size = quint32(part.second.size());
        module.offset = header.dataOffset + quint32(data.size());
        copyDigest(part.second, module.dataMd5);
        module.updateCrc();
        headers += headerArray(module.toBytes());
        data += part.second;
    }
    header.endOffset = header.dataOffset + quint32(data.size());
    copyDigest(data, header.md5);
    header.updateCrc();
    return headerArray(header.toBytes()) + headers + data;
}

QByteArray BenchPackage::package(const QList<Part>& modules)
{
    UgFwPkgHeader header{};
    header.magic = UgFwPkgHeader::kMagic;
    header.moduleCount = quint32(modules.size());
    header.dataOffset = quint32(256 * (modules.size() + 1));
    copyText("Kalven_vuro_2P", header.product);
    copyText("XB_E", header.branch);
    copyText("SSC339G", header.platform);
    copyText("release", header.buildType);
    header.version = Util::verStrToUint(QStringLiteral("1.2.3.4"));
    QByteArray headers;
    QByteArray data;
    for (const Part& part : modules) {
        UgMdlPkgInfoHeader module{};
        module.devId = part.first;
        module.size = quint32(part.second.size());
        module.offset = header.dataOffset + quint32(data.size());
        module.dataCrc = Util::crc32ForBuf(part.second.constData(), module.size);
        copyDigest(part.second, module.dataMd5);
        module.updateCrc();
        headers += headerArray(module.toBytes());
        data += part.second;
    }
    header.totalSize = header.dataOffset + quint32(data.size());
    copyDigest(data, header.md5);
    header.updateCrc();
    return headerArray(header.toBytes()) + headers + data;
}

QString BenchPackage::fileName()
{
    return QStringLiteral("Kalven_vuro_2P_XB_E_SSC339G_1.2.3.4_release.bin");
}

}  // namespace vexa::pc::bench
