#pragma once

#include <QString>

#include <atomic>

// A firmware package the user picked for a manual upgrade, on its way into the local store:
// the package for the camera's platform is taken out of the chosen file into a work folder
// of its own inside the store and verified there; only a package that verifies is moved into the
// store, replacing a file of the same name, and nothing of one that fails stays behind.
// Blocking (copies and checks the whole file): for a thread other than the window's.
class ManualPackage
{
public:
    // The stored package's path and its version (packed, first part in the highest byte), or
    // an empty path when it could not be taken out, failed its checks, could not be moved, or
    // `cancelled` was set before it was moved.
    static QString storeVerified(const QString& chosen, const QString& platform,
                                 const QString& storeDir, const std::atomic<bool>& cancelled,
                                 quint32& version);
};
