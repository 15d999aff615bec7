#pragma once

#include <QDir>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vexa::pc {

// The local firmware store: the folder "firmware" of the data folder and the name prefix of
// the packages that fit one product. Picks the newest stored package and removes superseded
// ones together with their "Ugsys_" twins.
//
// One process-wide instance (get()) for the interface thread: get() sets its members, and
// nothing locks them. Jobs on other threads (an upgrade) use the static functions, which
// share no state.
class FirmwareManager : public QObject
{
    Q_OBJECT

public:
    // The instance, created on the first call; every call first sets the prefix from info.
    static FirmwareManager& get(const QJsonObject& info);

    // Prefix from "product", "branch" and "platform" of info, or of the settings' product
    // information when info lacks any of them; each reduced to a safe name.
    void updateParam(QJsonObject info);

    // File name of the newest package of the prefix: the highest version, and among equal
    // versions "release" over "test" over "debug"; empty when there is none. Only regular
    // files are packages: a folder or a link under a package's name is none.
    QString getLocalLatestFwName() const;
    qint64 getLocalLatestFwSize() const;
    QString getLocalLatestFwVersion() const;

    // The removals leave a file that a running upgrade still needs in place until the job
    // has let go of it (PackageClaims).
    void deleteOldFirmware();
    // Removes every package of the prefix except keep, each with its "Ugsys_" twin.
    void deleteAllFirmwareExcept(const QString& keep);
    void deleteAllFirmware();
    // Removes the store's file of that name; a name that is not a single file name does
    // nothing.
    void deleteFirmware(const QString& name);

    // The store folder, ending with "/", created when missing.
    static QString storeDir();
    // product_branch_platform_ as updateParam() makes it.
    static QString prefixOf(QJsonObject info);
    // Every package of `prefix` in `dir`, the newest first and each following the same rule
    // among those after it: the order in which an upgrade tries them.
    static QStringList packagesNewestFirst(const QString& dir, const QString& prefix);

    QString fwDir;     // the store folder, ending with "/"
    QString fwPrefix;  // product_branch_platform_

private:
    FirmwareManager() = default;

    static QStringList listPackages(const QString& dir, const QString& prefix,
                                    QDir::Filters filters);
};

}  // namespace vexa::pc
