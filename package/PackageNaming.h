#pragma once

#include "package/UgFwPkgHeader.h"

#include <QString>

namespace vexa::pc {

// How package files are named: product_branch_platform_version_status + ".bin", a reduced
// twin behind "Ugsys_", a multi-platform bundle with "All" in the place of the platform.
class PackageNaming
{
public:
    static constexpr const char* kUgsysPrefix = "Ugsys_";
    static constexpr const char* kBundlePlatform = "All";

    // The last element of a path split at "/".
    static QString fileNameOf(const QString& path);
    // product + "_" + branch + "_" + platform of the header, platform replaced by
    // platformText when it is given.
    static QString namePrefix(const UgFwPkgHeader& header, const QString& platformText = {});
    // The header's version as a.b.c.d.
    static QString versionText(const UgFwPkgHeader& header);
    // The log lines that say the version is not in the path, or none when it is.
    static QStringList versionMismatch(const UgFwPkgHeader& header, const QString& path);

    // Reduces a name that came from a camera, the cloud or a package header to something that
    // can only ever be (part of) one file name in one folder: characters other than ASCII
    // letters, digits, ".", "-" and "_" become "_", a result of dots only becomes
    // underscores, and it is cut to 64 characters. Names of real products pass unchanged.
    static QString safeComponent(const QString& name);
};

}  // namespace vexa::pc
