// Benchmarks of the firmware-package code. Each mode does one job and prints one line of
// "key=value" figures; run_package_bench.py runs the modes in separate processes (so that
// each one's peak memory is its own) beside the reference tools.
#include "FirmwareImages.h"

#include "package/UpgradePkgPatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

using vexa::pc::UpgradePkgPatch;
using vexa::pc::bench::FirmwareImages;

namespace {

constexpr int kSegment = 8 * 1024 * 1024;

long peakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Processor time of this process so far: on a shared machine it varies less than wall time.
long long cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000LL + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int makeImages(const QString& dir)
{
    const QByteArray oldImage = FirmwareImages::oldImage();
    const QByteArray newImage = FirmwareImages::newImage(oldImage);
    if (!writeFile(dir + "/old.bin", oldImage) || !writeFile(dir + "/new.bin", newImage))
        return 1;
    std::printf("images=%s size=%d\n", qPrintable(dir), int(oldImage.size()));
    return 0;
}

// Patches the image pair segment by segment, as the upgrade builds its patch list, then
// checks every segment patch by applying it (not timed).
int patchImages(const QString& dir)
{
    const QByteArray oldImage = readFile(dir + "/old.bin");
    const QByteArray newImage = readFile(dir + "/new.bin");
    if (oldImage.isEmpty() || oldImage.size() != newImage.size())
        return 1;
    qint64 patchBytes = 0;
    QElapsedTimer timer;
    timer.start();
    const long long cpuStart = cpuMs();
    for (int start = 0, k = 0; start < newImage.size(); start += kSegment, ++k) {
        const int length = std::min(kSegment, int(newImage.size()) - start);
        const QString patch = QStringLiteral("%1/seg%2.patch").arg(dir).arg(k);
        if (UpgradePkgPatch::generatePatchFile(
                reinterpret_cast<const uint8_t*>(oldImage.constData()) + start, length,
                reinterpret_cast<const uint8_t*>(newImage.constData()) + start, length, patch)
            != 0) {
            return 1;
        }
        patchBytes += QFile(patch).size();
    }
    const qint64 elapsed = timer.elapsed();
    const long long cpu = cpuMs() - cpuStart;
    const long peak = peakRssKiB();
    for (int start = 0, k = 0; start < newImage.size(); start += kSegment, ++k) {
        const QString stem = QStringLiteral("%1/seg%2").arg(dir).arg(k);
        const int length = std::min(kSegment, int(newImage.size()) - start);
        writeFile(stem + ".old", oldImage.mid(start, length));
        if (UpgradePkgPatch::generateNewFile(stem + ".old", stem + ".patch", stem + ".new") != 0
            || readFile(stem + ".new") != newImage.mid(start, length)) {
            std::printf("patch_check=failed segment=%d\n", k);
            return 1;
        }
        QFile::remove(stem + ".old");
        QFile::remove(stem + ".new");
    }
    std::printf("bsdiff_ms=%lld bsdiff_cpu_ms=%lld peak_rss_kib=%ld patch_bytes=%lld check=ok\n",
        static_cast<long long>(elapsed), cpu, peak, static_cast<long long>(patchBytes));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "images")
        return makeImages(args[2]);
    if (args.size() == 3 && args[1] == "patch")
        return patchImages(args[2]);
    std::fprintf(stderr, "usage: bench_package images|patch DIR\n");
    return 2;
}
