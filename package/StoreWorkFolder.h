#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vexa::pc {

// A folder of one job's own below the firmware store, for the files it makes on its way (an
// upgrade's patch head, the camera's image and the patch list; a chosen package while it is
// checked): two jobs never share a file, and each file can be renamed into the store. The
// folder and everything in it go with the object; what a killed process left behind is
// removed by sweep() at the next start.
class StoreWorkFolder
{
public:
    // A new folder named `kind` + "-" and six random characters in the store's ".work" folder.
    StoreWorkFolder(const QString& storeDir, const QString& kind);

    bool isValid() const { return m_dir.isValid(); }
    QString errorString() const { return m_dir.errorString(); }
    // The folder, ending with "/".
    QString path() const;

    // Removes every work folder of the store. Only while no job can be running: at start-up,
    // with the data folder held by this process alone.
    static void sweep(const QString& storeDir);

private:
    QTemporaryDir m_dir;
};

}  // namespace vexa::pc
