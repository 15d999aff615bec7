#include "package/PackageClaims.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

#include <optional>
#include <utility>

#include <sys/stat.h>

namespace vexa::pc {

namespace {

// The file a path names at one moment: a download or a copy moved in under the same name
// later is another file, which a removal asked before must not take.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

struct Claims
{
    QMutex mutex;
    QHash<QString, int> holders;           // by path
    QHash<QString, FileIdentity> leaving;  // asked to leave while held, by path
};

Claims& claims()
{
    static Claims instance;
    return instance;
}

QString keyOf(const QString& path)
{
    return QDir::cleanPath(path);
}

void removeFile(const QString& path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        qWarning().noquote() << "Cannot remove" << path;
}

}  // namespace

PackageClaims::Claim::Claim(const QString& path)
    : m_path(keyOf(path))
{
    Claims& state = claims();
    QMutexLocker locker(&state.mutex);
    ++state.holders[m_path];
}

PackageClaims::Claim::~Claim()
{
    release();
}

PackageClaims::Claim::Claim(Claim&& other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
{
}

PackageClaims::Claim& PackageClaims::Claim::operator=(Claim&& other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

void PackageClaims::Claim::release()
{
    if (m_path.isEmpty())
        return;
    const QString path = std::exchange(m_path, QString());
    Claims& state = claims();
    QMutexLocker locker(&state.mutex);
    auto holder = state.holders.find(path);
    if (holder == state.holders.end() || --holder.value() > 0)
        return;
    state.holders.erase(holder);
    const auto leaving = state.leaving.find(path);
    if (leaving == state.leaving.end())
        return;
    const FileIdentity asked = leaving.value();
    state.leaving.erase(leaving);
    if (identityOf(path) == asked)
        removeFile(path);
}

void PackageClaims::remove(const QString& path)
{
    const QString key = keyOf(path);
    Claims& state = claims();
    QMutexLocker locker(&state.mutex);
    if (!state.holders.contains(key)) {
        removeFile(key);
        return;
    }
    if (const std::optional<FileIdentity> identity = identityOf(key))
        state.leaving.insert(key, *identity);
}

bool PackageClaims::held(const QString& path)
{
    Claims& state = claims();
    QMutexLocker locker(&state.mutex);
    return state.holders.contains(keyOf(path));
}

}  // namespace vexa::pc
