#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vexa::pc::test {

// Builds upgrade packages byte by byte for the tests, from the format alone: its own
// little-endian writes, its own CRC-32, MD5 from Qt. Offsets of the fields are the format's.
// Uninterpreted bytes are filled with a pattern so that tests can see them copied.
class TestPackage
{
public:
    struct Module
    {
        quint32 devId;
        QByteArray data;
    };
    struct CamModule
    {
        quint32 id;
        QByteArray data;
    };

    // Field offsets in the 256-byte records.
    enum PkgField {
        PkgMagic = 0,
        PkgDataOffset = 4,
        PkgTotalSize = 8,
        PkgModuleCount = 12,
        PkgVersion = 48,
        PkgMd5 = 56,
        PkgPlatform = 72,
        PkgBuildType = 88,
        PkgSoc = 104
    };
    enum MdlField {
        MdlDevId = 0,
        MdlSize = 4,
        MdlOffset = 8,
        MdlDataCrc = 68,
        MdlDataMd5 = 72,
        MdlHeadOffset = 152,
        MdlHeadLength = 156
    };
    enum CamField {
        CamMagic = 0,
        CamDataOffset = 4,
        CamEndOffset = 8,
        CamModuleCount = 12,
        CamMd5 = 20
    };
    enum CamMdlField { CamMdlId = 0, CamMdlSize = 4, CamMdlOffset = 8, CamMdlDataMd5 = 68 };
    static constexpr int kCrcOffset = 252;

    QByteArray product = "Kalven_vuro_2P";
    QByteArray branch = "XB_E";
    QByteArray platform = "SSC339G";
    QByteArray buildType = "release";
    QString version = QStringLiteral("1.2.3.4");
    qint8 socVersion = 0;
    QList<Module> modules;

    // The file name the package is stored under: product_branch_platform_version_release.bin
    QString fileName() const;
    QByteArray build() const;

    static QByteArray cameraPackage(const QList<CamModule>& modules);
    static quint32 crc32(const QByteArray& data);
    static QByteArray md5(const QByteArray& data);
    static quint32 u32(const QByteArray& data, int at);
    static void setU32(QByteArray& data, int at, quint32 value);
    // Recomputes the CRC-32 of the 256-byte record at `record`.
    static void fixRecordCrc(QByteArray& data, int record);
    // Recomputes the package's data MD5 and header CRC.
    static void fixPackage(QByteArray& package);
    // After the data of module i changed in place: its CRC, its header CRC, the package.
    static void fixModule(QByteArray& package, int i);
    // After the camera package in module i changed in place: its MD5, its header CRC, then the
    // module and the package.
    static void fixCamera(QByteArray& package, int i);
    // Start of module i's header and of its data in a built package.
    static int moduleHeaderAt(int i) { return 256 * (i + 1); }
    static int moduleDataAt(const QByteArray& package, int i);
};

}  // namespace vexa::pc::test
