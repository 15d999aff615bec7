#include "uvc/upgrade/UpgradeSpace.h"

#include <QStorageInfo>

#include <atomic>

namespace vexa::pc {

namespace {

constexpr qint64 kFileSystemSays = -1;
std::atomic<qint64> g_available{kFileSystemSays};

}  // namespace

qint64 UpgradeSpace::needed(qint64 packageSize)
{
    return 2 * packageSize;
}

UpgradeSpace::Shortfall UpgradeSpace::check(qint64 packageSize, const QString& folder)
{
    Shortfall result;
    result.needed = needed(packageSize);
    result.folder = folder;
    const qint64 forced = g_available.load();
    result.available = forced != kFileSystemSays ? forced : QStorageInfo(folder).bytesAvailable();
    return result;
}

void UpgradeSpace::setAvailable(qint64 bytes)
{
    g_available.store(bytes);
}

void UpgradeSpace::reset()
{
    g_available.store(kFileSystemSays);
}

}  // namespace vexa::pc
