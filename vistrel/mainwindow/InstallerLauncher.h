#pragma once

#include <QString>

namespace vexa::pc {

// Opens a downloaded application installer with the platform's document opener, but only once
// it has passed the platform's check that the application's publisher signed it.
class InstallerLauncher
{
public:
    // True when the installer was verified and the opener started. The path is handed over as
    // a URL of its own, never inside a command text.
    static bool open(const QString& path);

    // The platform's signature check. This platform offers no publisher signature for
    // installers, so nothing passes and a downloaded installer is never run unchecked.
    static bool signatureValid(const QString& path, QString& reason);
};

}  // namespace vexa::pc
