#include "tests/package/TestPackage.h"

#include <QCryptographicHash>
#include <QStringList>

namespace vexa::pc::test {

namespace {

QByteArray record()
{
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i * 7 + 3);  // shows which bytes a writer copies unchanged
    return bytes;
}

void setText(QByteArray& data, int at, const QByteArray& text)
{
    QByteArray field = text.left(16);
    field.append(QByteArray(16 - field.size(), '\0'));
    data.replace(at, 16, field);
}

quint32 packVersion(const QString& version)
{
    quint32 packed = 0;
    for (const QString& part : version.split(QLatin1Char('.')))
        packed = packed * 256 + part.toUInt();
    return packed;
}

}  // namespace

quint32 TestPackage::crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0u);
    }
    return data.isEmpty() ? 0 : ~crc;
}

QByteArray TestPackage::md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

quint32 TestPackage::u32(const QByteArray& data, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(data[at + i]);
    return value;
}

void TestPackage::setU32(QByteArray& data, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char(value >> (8 * i));
}

void TestPackage::fixRecordCrc(QByteArray& data, int at)
{
    setU32(data, at + kCrcOffset, crc32(data.mid(at, kCrcOffset)));
}

QString TestPackage::fileName() const
{
    return QStringList{QString::fromLatin1(product), QString::fromLatin1(branch),
                       QString::fromLatin1(platform), version, QStringLiteral("release")}
               .join(QLatin1Char('_'))
           + QLatin1String(".bin");
}

QByteArray TestPackage::cameraPackage(const QList<CamModule>& modules)
{
    const int dataOffset = 256 * (modules.size() + 1);
    QByteArray header = record();
    QByteArray headers;
    QByteArray data;
    for (const CamModule& module : modules) {
        QByteArray mdl = record();
        setU32(mdl, CamMdlId, module.id);
        setU32(mdl, CamMdlSize, quint32(module.data.size()));
        setU32(mdl, CamMdlOffset, quint32(dataOffset + data.size()));
        mdl.replace(CamMdlDataMd5, 16, md5(module.data));
        fixRecordCrc(mdl, 0);
        headers += mdl;
        data += module.data;
    }
    header.replace(CamMagic, 4, "AMAC");
    setU32(header, CamDataOffset, quint32(dataOffset));
    setU32(header, CamEndOffset, quint32(dataOffset + data.size()));
    setU32(header, CamModuleCount, quint32(modules.size()));
    header.replace(CamMd5, 16, md5(data));
    fixRecordCrc(header, 0);
    return header + headers + data;
}

QByteArray TestPackage::build() const
{
    const int dataOffset = 256 * (modules.size() + 1);
    QByteArray header = record();
    QByteArray headers;
    QByteArray data;
    for (const Module& module : modules) {
        QByteArray mdl = record();
        setU32(mdl, MdlDevId, module.devId);
        setU32(mdl, MdlSize, quint32(module.data.size()));
        setU32(mdl, MdlOffset, quint32(dataOffset + data.size()));
        setU32(mdl, MdlDataCrc, crc32(module.data));
        mdl.replace(MdlDataMd5, 16, md5(module.data));
        fixRecordCrc(mdl, 0);
        headers += mdl;
        data += module.data;
    }
    setU32(header, PkgMagic, 0xAB20EC98);
    setU32(header, PkgDataOffset, quint32(dataOffset));
    setU32(header, PkgTotalSize, quint32(dataOffset + data.size()));
    setU32(header, PkgModuleCount, quint32(modules.size()));
    setText(header, 16, product);
    setText(header, 32, branch);
    setU32(header, PkgVersion, packVersion(version));
    header.replace(PkgMd5, 16, md5(data));
    setText(header, PkgPlatform, platform);
    setText(header, PkgBuildType, buildType);
    header[PkgSoc] = char(socVersion);
    fixRecordCrc(header, 0);
    return header + headers + data;
}

void TestPackage::fixPackage(QByteArray& package)
{
    const int dataOffset = int(u32(package, PkgDataOffset));
    package.replace(PkgMd5, 16, md5(package.mid(dataOffset)));
    fixRecordCrc(package, 0);
}

int TestPackage::moduleDataAt(const QByteArray& package, int i)
{
    return int(u32(package, moduleHeaderAt(i) + MdlOffset));
}

void TestPackage::fixModule(QByteArray& package, int i)
{
    const int header = moduleHeaderAt(i);
    const QByteArray data = package.mid(moduleDataAt(package, i),
                                        int(u32(package, header + MdlSize)));
    setU32(package, header + MdlDataCrc, crc32(data));
    fixRecordCrc(package, header);
    fixPackage(package);
}

void TestPackage::fixCamera(QByteArray& package, int i)
{
    const int camera = moduleDataAt(package, i);
    const int dataOffset = int(u32(package, camera + CamDataOffset));
    const int endOffset = int(u32(package, camera + CamEndOffset));
    package.replace(camera + CamMd5, 16,
                    md5(package.mid(camera + dataOffset, endOffset - dataOffset)));
    fixRecordCrc(package, camera);
    fixModule(package, i);
}

}  // namespace vexa::pc::test
