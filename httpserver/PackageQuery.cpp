#include "httpserver/PackageQuery.h"

#include "package/PackageNaming.h"

#include <QUrl>

namespace vexa::pc {

PackageQuery::PackageQuery(const QUrl& url)
    : m_query(url)
{
}

QString PackageQuery::text(const QString& item) const
{
    return m_query.queryItemValue(item, QUrl::FullyDecoded);
}

int PackageQuery::number(const QString& item) const
{
    bool ok = false;
    const int value = text(item).toInt(&ok, 10);
    return ok ? value : 0;
}

QString PackageQuery::namePrefix() const
{
    return QStringList{product(), branch(), platform()}.join(QLatin1Char('_')) + QLatin1Char('_');
}

QString PackageQuery::fileName(const QString& status) const
{
    return namePrefix() + version() + QLatin1Char('_') + status + QStringLiteral(".bin");
}

bool PackageQuery::namesStoreFile() const
{
    for (const QString& value : {product(), branch(), platform(), version(), status()}) {
        if (PackageNaming::safeComponent(value) != value)
            return false;
    }
    return true;
}

QStringList PackageQuery::buildStatuses()
{
    return {QStringLiteral("release"), QStringLiteral("test"), QStringLiteral("debug")};
}

}  // namespace vexa::pc
