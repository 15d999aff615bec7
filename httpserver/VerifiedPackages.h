#pragma once

#include <QString>

#include <atomic>
#include <memory>

class QFile;

namespace vexa::pc {

// Verification of the firmware store's packages, remembered per file: a package is verified
// again only once the file has changed (another file in its place, another size, modification
// or status-change time). Verifying reads the whole package; a camera's repeated requests for
// the same file then cost nothing. Any thread.
class VerifiedPackages
{
public:
    VerifiedPackages() = delete;

    // The package at `path`, opened for reading, when it verifies as `pkgType`
    // (FirmwarePackage's type); null otherwise. The file handed out is the file verified. A
    // verification that `stop` ends fails and is not remembered.
    static std::unique_ptr<QFile> open(const QString& path, int pkgType,
                                       const std::atomic<bool>* stop = nullptr);
    static bool isValid(const QString& path, int pkgType, const std::atomic<bool>* stop = nullptr);

    // Tests: the number of verifications run so far.
    static int verificationsRun();
};

}  // namespace vexa::pc
