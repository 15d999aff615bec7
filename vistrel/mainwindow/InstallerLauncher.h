#pragma once

#include <QString>

namespace vexa::pc {

// What becomes of a downloaded application installer. This platform has no publisher
// signature to check an installer against, so it is never opened: it stays where the user
// chose to put it, and that folder is shown for the user to install it by hand.
class InstallerLauncher
{
public:
    // Shows the folder holding `installerPath` with the desktop's file manager; the folder is
    // handed over as a URL of its own, never inside a command text. False when nothing could
    // show it.
    static bool showFolder(const QString& installerPath);
};

}  // namespace vexa::pc
