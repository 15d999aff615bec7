#pragma once

#include "package/UgFwPkgHeader.h"

#include <QFile>
#include <QString>

namespace vexa::pc {

// Takes the package for one platform out of a file the user chose: a package whose file name
// holds the platform is copied whole; otherwise the file is a bundle of whole packages laid
// end to end ("..._All..."), and the first one for the platform is copied out under the
// bundle's name with the platform in the place of "All". The caller verifies the copy.
class BundleExtractor
{
public:
    BundleExtractor(const QString& pkgPath, const QString& platform, const QString& outDir,
                    const char* where);

    // The copy's path, or empty (logged).
    QString extract();

private:
    QString copyWhole();
    QString scanBundle();
    QString checkEntry(const UgFwPkgHeader& header, qint64 position) const;
    QString copyEntry(qint64 position, const UgFwPkgHeader& header);
    // Copies length bytes from position under a temporary name, renamed to target when done.
    QString copyTo(const QString& target, qint64 position, qint64 length);

    QString m_pkgPath;
    QString m_platform;
    QString m_outDir;
    const char* m_where;
    QString m_fileName;
    QFile m_bundle;
};

}  // namespace vexa::pc
