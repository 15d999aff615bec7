#pragma once

#include <QString>

class MainWindowState;

namespace vexa::pc {

// The settings panels' way to the main window: the state they read and the stamp they write.
// The application object that owns the window lives in a layer above the panels, so the
// window is found among the application's top-level widgets as the one that implements
// MainWindowState. Without a main window no camera
// counts as awake and stamps go nowhere. User-interface thread only.
class MainWindowLink
{
public:
    static MainWindowState* window();

    static bool devAwake();
    static bool is4KPortrait();
    static int actionSource();
    // Makes the main window ignore the camera's status updates for the next 100 ms.
    static void stampCtrlTime();

    // The firmware-version gate: true when `devVer` is below `minVer` (packed, unsigned), so
    // that the caller skips its action; the main window's box then asks the user to install
    // `recVer`. The box runs a nested loop: the caller may be gone when this returns true.
    static bool promptDevUpgrade(const QString& devVer, const QString& minVer,
                                 const QString& recVer);
};

}  // namespace vexa::pc
