#include "cloud/PackageOffer.h"

#include <QDebug>
#include <QJsonArray>

#include <array>

namespace vexa::pc {

namespace {

constexpr std::array<const char*, 8> kRequiredKeys = {
    "product", "branch", "platform", "url", "pkgsize", "md5", "version", "status",
};

// The keys whose texts must be those of the query: the package is of the same product line.
constexpr std::array<const char*, 3> kLineKeys = {"product", "branch", "platform"};

QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

bool fitsQuery(const QJsonObject& package, const QJsonObject& wanted)
{
    for (const char* key : kRequiredKeys) {
        if (!package.contains(QLatin1String(key)))
            return false;
    }
    for (const char* key : kLineKeys) {
        if (text(package, key) != text(wanted, key))
            return false;
    }
    return PackageOffer::statusAccepts(text(wanted, "status"), text(package, "status"));
}

}  // namespace

bool PackageOffer::check(const QJsonObject& reply, const QJsonObject& wanted, QJsonObject* offer)
{
    const QJsonValue packages = reply.value(QStringLiteral("packages"));
    if (!packages.isArray() || packages.toArray().size() != 1) {
        qCritical() << "response json error in key word: packages";
        return false;
    }
    const QJsonObject package = packages.toArray().first().toObject();
    *offer = package;
    if (!fitsQuery(package, wanted)) {
        qCritical() << "Firmware info error";
        return false;
    }
    return true;
}

bool PackageOffer::statusAccepts(const QString& wanted, const QString& offered)
{
    if (wanted == QLatin1String("release"))
        return offered == QLatin1String("release");
    if (wanted == QLatin1String("test"))
        return offered != QLatin1String("debug");
    return true;
}

}  // namespace vexa::pc
