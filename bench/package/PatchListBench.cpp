#include "PatchListBench.h"

#include "BenchFiles.h"
#include "ScaledImages.h"

#include "package/UpgradePkgPatch.h"
#include "uvc/commands/WireValues.h"
#include "uvc/upgrade/BsptPatchList.h"
#include "uvc/upgrade/UpgradeSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>

namespace vexa::pc::bench {

namespace {

constexpr int kRecord = BsptPatchList::kRecordSize;

// Processor time of every thread of this process so far, and its peak memory.
struct Usage
{
    long long cpuMs = 0;
    long peakKiB = 0;
};

Usage usage()
{
    rusage now{};
    getrusage(RUSAGE_SELF, &now);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000LL + t.tv_usec / 1000; };
    return {ms(now.ru_utime) + ms(now.ru_stime), now.ru_maxrss};
}

uint32_t field(const QByteArray& list, int at)
{
    return wire::u32(reinterpret_cast<const uint8_t*>(list.constData()) + at);
}

}  // namespace

int PatchListBench::makeScaledImages(const QString& dir, int mib)
{
    const ScaledImages::Pair pair = ScaledImages::pair(mib / 8);
    if (!writeFile(dir + "/old.bin", pair.oldImage) || !writeFile(dir + "/new.bin", pair.newImage))
        return 1;
    std::printf("images=%s size=%d\n", qPrintable(dir), int(pair.oldImage.size()));
    return 0;
}

int PatchListBench::makeList(const QString& dir)
{
    const qint64 size = QFileInfo(dir + "/old.bin").size();
    UpgradeSession session(QStringLiteral("bench"), [](int, const QString&) {});
    QElapsedTimer timer;
    timer.start();
    const long long cpuStart = usage().cpuMs;
    if (!BsptPatchList(session).bspatchListGenerate(dir + "/old.bin", dir + "/new.bin",
                                                    dir + "/list.bin", {uint32_t(size)}, 0)) {
        return 1;
    }
    const qint64 elapsed = timer.elapsed();
    const Usage after = usage();
    const QByteArray list = readFile(dir + "/list.bin");
    const int count = int(field(list, 12));
    std::printf("list_ms=%lld list_cpu_ms=%lld peak_rss_kib=%ld list_bytes=%d patch_bytes=%d "
                "segments=%d\n",
                static_cast<long long>(elapsed), after.cpuMs - cpuStart, after.peakKiB,
                int(list.size()), int(list.size()) - kRecord * (count + 1), count);
    return 0;
}

int PatchListBench::checkList(const QString& dir)
{
    const QByteArray list = readFile(dir + "/list.bin");
    const QByteArray oldImage = readFile(dir + "/old.bin");
    const QByteArray newImage = readFile(dir + "/new.bin");
    const int count = list.size() >= kRecord ? int(field(list, 12)) : 0;
    for (int k = 0; k < count; ++k) {
        const int entry = kRecord * (k + 1);
        const int start = int(field(list, entry + 12));
        const int length = int(field(list, entry + 16));
        const QString stem = QStringLiteral("%1/check%2").arg(dir).arg(k);
        const bool rebuilt =
            writeFile(stem + ".old", oldImage.mid(start, length))
            && writeFile(stem + ".patch",
                         list.mid(int(field(list, entry + 4)), int(field(list, entry + 8))))
            && UpgradePkgPatch::generateNewFile(stem + ".old", stem + ".patch", stem + ".new") == 0
            && readFile(stem + ".new") == newImage.mid(start, length);
        for (const char* suffix : {".old", ".patch", ".new"})
            QFile::remove(stem + suffix);
        if (!rebuilt) {
            std::printf("check=failed segment=%d\n", k);
            return 1;
        }
    }
    std::printf("check=%s segments=%d\n", count > 0 ? "ok" : "empty", count);
    return count > 0 ? 0 : 1;
}

}  // namespace vexa::pc::bench
