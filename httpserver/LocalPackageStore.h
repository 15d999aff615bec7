#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QFile;

namespace vexa::pc {

// The local firmware store as the HTTP service sees it: the data folder's "firmware" folder,
// read afresh on every request. Names handed in are single file names of the store; the
// callers make sure of that.
class LocalPackageStore
{
public:
    LocalPackageStore() = delete;

    // The newest package of a prefix for a wanted build status.
    struct Newest
    {
        QString name;      // empty when nothing fits
        uint version = 0;  // packed a.b.c.d
        bool found() const { return !name.isEmpty(); }
    };

    // Outcome of making sure a package's "Ugsys_" twin is there and sound.
    enum class TwinResult {
        Ready,
        InvalidPackage,  // the full package fails verification
        GenerateFailed,  // the twin cannot be written
    };

    // The store folder, without a trailing "/".
    static QString directory();
    static QString pathOf(const QString& name);
    static QString twinPathOf(const QString& name);

    // Among the store's files named prefix + version + "_" ..., the highest version; at equal
    // versions release over test over debug. Wanted "release" considers release builds only,
    // "test" everything but debug builds, any other status everything.
    static Newest newest(const QString& prefix, const QString& wantedStatus);

    // Whether the store's full package of that name passes verification (verified once per
    // change of the file). Each of these reads whole packages: `stop` ends a verification,
    // which then fails.
    static bool isValidPackage(const QString& name, const std::atomic<bool>* stop = nullptr);
    // The package, or its twin, opened for reading when it passes verification; null when it
    // does not or cannot be opened.
    static std::unique_ptr<QFile> openPackage(const QString& name,
                                              const std::atomic<bool>* stop = nullptr);
    static std::unique_ptr<QFile> openTwin(const QString& name,
                                           const std::atomic<bool>* stop = nullptr);
    // Keeps a twin that passes verification; otherwise verifies the full package and writes
    // the twin from it. A twin that could not be made is remembered with the state of its
    // package, which is not read again for it until it changes.
    static TwinResult prepareTwin(const QString& name, const std::atomic<bool>* stop = nullptr);

    // "release", "test" or "debug" as the name says, in that order of precedence; "debug" when
    // it says none.
    static QString statusOf(const QString& name);

private:
    static QStringList entries();
};

}  // namespace vexa::pc
