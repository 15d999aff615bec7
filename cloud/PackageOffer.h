#pragma once

#include <QJsonObject>
#include <QString>

namespace vexa::pc {

// The checks that an accepted answer of the firmware-query server must pass before its
// package is believed: exactly one package, every key a downloader needs, the product line
// that was asked for, and a build status the asker accepts.
class PackageOffer
{
public:
    PackageOffer() = delete;

    // Checks `reply` against the query body `wanted`. `*offer` receives the single package
    // object as soon as "packages" holds exactly one (also when a later check fails). Each
    // failure is logged; true when the package is acceptable.
    static bool check(const QJsonObject& reply, const QJsonObject& wanted, QJsonObject* offer);

    // Wanted "release" takes only "release", wanted "test" anything but "debug", any other
    // wanted status anything (exact, case-sensitive texts).
    static bool statusAccepts(const QString& wanted, const QString& offered);
};

}  // namespace vexa::pc
