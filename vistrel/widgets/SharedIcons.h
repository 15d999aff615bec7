#pragma once

#include <QIcon>
#include <QString>

// Icons of the compiled-in images, each read once per process. A QIcon made from a file path
// decodes the whole picture at once (some are several hundred pixels wide), and the windows
// switch icons at every camera change and language switch; a shared icon also keeps its scaled
// pixmaps in the pixmap cache, so painting it again does not scale it again.
// For the window's thread only.
class SharedIcons
{
public:
    static const QIcon& of(const QString& path);
};
