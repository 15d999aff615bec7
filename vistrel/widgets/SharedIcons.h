#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// Icons of the compiled-in images, each read once per process. A QIcon made from a file path
// decodes the whole picture at once (some are several hundred pixels wide), and the windows
// switch icons at every camera change and language switch; a shared icon also keeps its scaled
// pixmaps in the pixmap cache, so painting it again does not scale it again.
//
// prepare() decodes pictures on a thread of its own (never in a shared pool, which blocking jobs
// may fill), so that their first use does not decode them on the window's thread; of() takes a
// prepared picture when it is ready, and reads the file itself when it is not.
// For the window's thread only.
class SharedIcons
{
public:
    static const QIcon& of(const QString& path);
    static void prepare(const QStringList& paths);
    // Whether the icon of `path` is, or will be, made from pictures decoded ahead (for tests).
    static bool isDecoded(const QString& path);
};
