#include "httpserver/VerifiedPackages.h"

#include "package/FirmwarePackage.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <optional>
#include <tuple>

#include <sys/stat.h>

namespace vexa::pc {

namespace {

// What tells one state of a file from another.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& o) const
    {
        const auto key = [](const FileStamp& s) {
            return std::tie(s.device, s.inode, s.size, s.modified.tv_sec, s.modified.tv_nsec,
                            s.changed.tv_sec, s.changed.tv_nsec);
        };
        return key(*this) == key(o);
    }
};

FileStamp stampOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<FileStamp> stampOfOpen(const QFile& file)
{
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

std::optional<FileStamp> stampOfPath(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

struct Verdict
{
    FileStamp stamp;
    bool valid = false;
};

QMutex g_mutex;
QHash<QString, Verdict> g_verdicts;  // by type and path
std::atomic<int> g_verifications{0};

QString keyOf(const QString& path, int pkgType)
{
    return QString::number(pkgType) + QLatin1Char(':') + path;
}

std::optional<bool> remembered(const QString& key, const FileStamp& stamp)
{
    QMutexLocker locker(&g_mutex);
    const auto it = g_verdicts.constFind(key);
    if (it == g_verdicts.constEnd() || !(it->stamp == stamp))
        return std::nullopt;
    return it->valid;
}

// Verifies the file at `path`, which must still be the file `stamp` describes afterwards for
// the verdict to count; nullopt when it changed meanwhile.
std::optional<bool> verify(const QString& path, const QString& key, const FileStamp& stamp, int pkgType)
{
    ++g_verifications;
    const bool valid =
        FirmwarePackage(path, FirmwarePackage::PKG_TYPE(pkgType)).verifyFirmware();
    const auto after = stampOfPath(path);
    if (!after || !(*after == stamp))
        return std::nullopt;
    QMutexLocker locker(&g_mutex);
    g_verdicts.insert(key, {stamp, valid});
    return valid;
}

}  // namespace

std::unique_ptr<QFile> VerifiedPackages::open(const QString& path, int pkgType)
{
    const QString key = keyOf(path, pkgType);
    // A file replaced while it was verified is looked at once more, then given up on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        const auto stamp = stampOfOpen(*file);
        if (!stamp)
            return nullptr;
        std::optional<bool> valid = remembered(key, *stamp);
        if (!valid)
            valid = verify(path, key, *stamp, pkgType);
        if (valid)
            return *valid ? std::move(file) : nullptr;
    }
    return nullptr;
}

bool VerifiedPackages::isValid(const QString& path, int pkgType)
{
    return open(path, pkgType) != nullptr;
}

int VerifiedPackages::verificationsRun()
{
    return g_verifications.load();
}

}  // namespace vexa::pc
