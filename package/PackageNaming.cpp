#include "package/PackageNaming.h"

#include "comm/Util.h"

namespace vexa::pc {

namespace {

constexpr int kMaxComponentLength = 64;

bool isSafeCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
           || u == '-' || u == '_';
}

}  // namespace

QString PackageNaming::fileNameOf(const QString& path)
{
    return path.split(QLatin1Char('/')).last();
}

QString PackageNaming::namePrefix(const UgFwPkgHeader& header, const QString& platformText)
{
    const QString platform = platformText.isNull() ? recordText(header.platform) : platformText;
    return recordText(header.product) + QLatin1Char('_') + recordText(header.branch)
           + QLatin1Char('_') + platform;
}

QString PackageNaming::versionText(const UgFwPkgHeader& header)
{
    return Util::verUintToStr(header.version);
}

QStringList PackageNaming::versionMismatch(const UgFwPkgHeader& header, const QString& path)
{
    const QString version = versionText(header);
    if (path.contains(version))
        return {};
    return {QStringLiteral("Version in file name: ") + fileNameOf(path),
            QStringLiteral("Version in pkg header: ") + version};
}

QString PackageNaming::safeComponent(const QString& name)
{
    QString out = name.left(kMaxComponentLength);
    for (QChar& c : out) {
        if (!isSafeCharacter(c))
            c = QLatin1Char('_');
    }
    if (!out.isEmpty() && out.count(QLatin1Char('.')) == out.size())
        out.fill(QLatin1Char('_'));
    return out;
}

}  // namespace vexa::pc
