#pragma once

#include <QString>
#include <QStringList>
#include <QUrlQuery>

class QUrl;

namespace vexa::pc {

// The query items by which a camera names a package of the local store: "cmd", "product",
// "branch", "platform", "version" and "status". Missing items read as empty text, and numbers
// that are not decimal as 0.
class PackageQuery
{
public:
    explicit PackageQuery(const QUrl& url);

    int cmd() const { return number(QStringLiteral("cmd")); }
    int number(const QString& item) const;
    QString product() const { return text(QStringLiteral("product")); }
    QString branch() const { return text(QStringLiteral("branch")); }
    QString platform() const { return text(QStringLiteral("platform")); }
    QString version() const { return text(QStringLiteral("version")); }
    QString status() const { return text(QStringLiteral("status")); }

    // product_branch_platform_
    QString namePrefix() const;
    // product_branch_platform_version_status.bin with the given status.
    QString fileName(const QString& status) const;
    // Whether the five values can only ever name a file inside the store: each must be one
    // safe file-name component already (no "/", no "..", no control characters).
    bool namesStoreFile() const;

    // The build statuses a download looks for, in order of preference.
    static QStringList buildStatuses();

private:
    QString text(const QString& item) const;

    QUrlQuery m_query;
};

}  // namespace vexa::pc
