#pragma once

#include <QString>

namespace vexa::pc {

// The per-user data folder: "firmware", "log" and "config" below it, and the default
// configuration files copied from the installation's "config" folder when missing.
class DataFolder
{
public:
    static const char* const kSettingsFile;  // under config/
    static const char* const kLoggingFile;   // under config/

    // Creates what is missing; false when a folder could not be created (then nothing is
    // copied). An existing configuration file is never overwritten.
    static bool prepare(const QString& dataDir, const QString& installDir);

    // The data folder's copy of `configFile` when it exists, else the installation's.
    static QString configFile(const QString& dataDir, const QString& installDir,
                              const char* configFile);
};

}  // namespace vexa::pc
