#pragma once

#include <QString>
#include <QtGlobal>

namespace vexa::pc {

// The disk space an upgrade's work files take, known before the camera is asked to restart:
// a job that runs out of it later leaves the camera in its upgrade program. Any thread.
class UpgradeSpace
{
public:
    struct Shortfall
    {
        qint64 needed = 0;      // bytes
        qint64 available = -1;  // bytes; -1 when the file system does not say
        QString folder;
        bool missing() const { return available >= 0 && needed > available; }
    };

    // The most the work files of one upgrade take at once, for a package of `packageSize`
    // bytes: the camera's image, as large as the package, beside the patch list (or its
    // segments' patches), which for firmware that shares nothing with the old is as large
    // again. The patch head and its upload file, made and removed before, hold less.
    static qint64 needed(qint64 packageSize);
    // What `needed` asks of the file system `folder` is on, and what it offers this user.
    static Shortfall check(qint64 packageSize, const QString& folder);

    // Tests only: the free space every check sees from now on (restore with reset()).
    static void setAvailable(qint64 bytes);
    static void reset();
};

}  // namespace vexa::pc
