#include "httpserver/VerifiedPackages.h"

#include "httpserver/FileStamp.h"
#include "httpserver/StampedMemory.h"

#include "package/FirmwarePackage.h"

#include <QFile>

#include <atomic>
#include <optional>

namespace vexa::pc {

namespace {

StampedMemory<bool> g_verdicts;  // by type and path
std::atomic<int> g_verifications{0};

QString keyOf(const QString& path, int pkgType)
{
    return QString::number(pkgType) + QLatin1Char(':') + path;
}

// Verifies the file at `path`, which must still be the file `stamp` describes afterwards for
// the verdict to count; nullopt when it changed meanwhile.
std::optional<bool> verify(const QString& path, const QString& key, const FileStamp& stamp,
                           int pkgType, const std::atomic<bool>* stop)
{
    ++g_verifications;
    FirmwarePackage package(path, FirmwarePackage::PKG_TYPE(pkgType));
    package.setCancelFlag(stop);
    const bool valid = package.verifyFirmware();
    if (stop && stop->load())
        return false;
    const auto after = FileStamp::ofPath(path);
    if (!after || *after != stamp)
        return std::nullopt;
    g_verdicts.keep(key, stamp, valid);
    return valid;
}

}  // namespace

std::unique_ptr<QFile> VerifiedPackages::open(const QString& path, int pkgType,
                                              const std::atomic<bool>* stop)
{
    const QString key = keyOf(path, pkgType);
    // A file replaced while it was verified is looked at once more, then given up on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        const auto stamp = FileStamp::ofOpen(*file);
        if (!stamp)
            return nullptr;
        std::optional<bool> valid = g_verdicts.recall(key, *stamp);
        if (!valid)
            valid = verify(path, key, *stamp, pkgType, stop);
        if (valid)
            return *valid ? std::move(file) : nullptr;
    }
    return nullptr;
}

bool VerifiedPackages::isValid(const QString& path, int pkgType, const std::atomic<bool>* stop)
{
    return open(path, pkgType, stop) != nullptr;
}

int VerifiedPackages::verificationsRun()
{
    return g_verifications.load();
}

}  // namespace vexa::pc
