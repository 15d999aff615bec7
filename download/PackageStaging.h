#pragma once

#include <QString>
#include <QStringList>

namespace vexa::pc {

// Where a package is received before it is believed: a hidden folder inside the target
// directory, in which each file keeps its real name (the package checks read the name).
// Nothing looking at the target directory (the firmware store, the local HTTP service, the
// user) sees a file there until publish() moves it in complete and verified.
class PackageStaging
{
public:
    // `targetDir` ends with "/", as the downloader's save directory does.
    explicit PackageStaging(QString targetDir);

    QString stagedPath(const QString& name) const;
    QString targetPath(const QString& name) const;

    // Creates the hidden folder; false, logged, when it cannot.
    bool prepare() const;
    // Moves the staged files into the target directory in the order given, each replacing a
    // file of the same name in one step; false, logged, at the first that cannot be moved.
    bool publish(const QStringList& names) const;
    // Removes the staged files of these names and then the folder when it is empty.
    void discard(const QStringList& names) const;
    // Removes the hidden folder with whatever a killed download left in it. Only while no
    // download into the target directory can be running (at start-up, for the firmware store
    // of a data folder this process holds alone).
    void sweep() const;

private:
    QString m_targetDir;
};

}  // namespace vexa::pc
