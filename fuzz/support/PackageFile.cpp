#include "fuzz/support/PackageFile.h"

#include "package/PackageNaming.h"
#include "package/UgFwPkgHeader.h"

namespace vexa::pc::fuzz {

QString packageFileName(const QByteArray& file, const QString& platform)
{
    if (file.size() < kHeaderRecordSize)
        return QStringLiteral("Kalven_vuro_2P_XB_E_SSC339G_1.2.3.4_release.bin");
    const UgFwPkgHeader header =
        UgFwPkgHeader::fromBytes(reinterpret_cast<const uchar*>(file.constData()));
    return PackageNaming::safeComponent(PackageNaming::namePrefix(header, platform)
                                        + QLatin1Char('_') + PackageNaming::versionText(header)
                                        + QStringLiteral("_release"))
           + QStringLiteral(".bin");
}

}  // namespace vexa::pc::fuzz
