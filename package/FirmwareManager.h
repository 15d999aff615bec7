#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vexa::pc {

// The local firmware store: the folder "firmware" of the data folder and the name prefix of
// the packages that fit one product. Picks the newest stored package and removes superseded
// ones together with their "Ugsys_" twins.
//
// One process-wide instance (get()). Neither get() nor the operations lock: the interface
// thread (manual upgrade) and the upgrade job's thread use the store one after the other,
// never at the same time.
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
    // versions "release" over "test" over "debug"; empty when there is none.
    QString getLocalLatestFwName() const;
    qint64 getLocalLatestFwSize() const;
    QString getLocalLatestFwVersion() const;

    void deleteOldFirmware();
    // Removes every package of the prefix except keep, each with its "Ugsys_" twin.
    void deleteAllFirmwareExcept(const QString& keep);
    void deleteAllFirmware();
    // Removes the store's file of that name; a name that is not a single file name does
    // nothing.
    void deleteFirmware(const QString& name);

    QString fwDir;     // the store folder, ending with "/"
    QString fwPrefix;  // product_branch_platform_

private:
    FirmwareManager() = default;

    QStringList listPackages() const;
};

}  // namespace vexa::pc
