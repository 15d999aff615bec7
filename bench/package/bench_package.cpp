// Benchmarks of the firmware-package code. Each mode does one job and prints one line of
// "key=value" figures; run_package_bench.py runs the modes in separate processes (so that
// each one's peak memory is its own) beside the reference tools.
#include "BenchFiles.h"
#include "BenchPackage.h"
#include "FirmwareImages.h"
#include "PatchListBench.h"

#include "package/FirmwarePackage.h"
#include "package/LzmaUploadFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

using vexa::pc::bench::BenchPackage;
using vexa::pc::bench::FirmwareImages;
using vexa::pc::bench::PatchListBench;
using vexa::pc::bench::readFile;
using vexa::pc::bench::writeFile;

namespace {

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Processor time of this process so far: on a shared machine it varies less than wall time.
long long cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000LL + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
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

constexpr int kMiB = 1024 * 1024;

// A package whose patch head is 1 MiB: module data outside the camera package (boot loader,
// device tree, configuration: code with some padding), and a camera package whose module
// data the head leaves out.
QByteArray packageWithMiBHead()
{
    QByteArray boot = FirmwareImages::code(600 * 1024, 21) + QByteArray(100 * 1024, '\xFF');
    const QByteArray tree = FirmwareImages::code(200 * 1024, 22);
    const int config = kMiB - 1280 - 768 - boot.size() - tree.size();
    const QByteArray camera = BenchPackage::cameraPackage(
        {{0, FirmwareImages::code(2 * kMiB, 23)}, {10, FirmwareImages::code(kMiB, 24)}});
    return BenchPackage::package(
        {{2, boot}, {3, tree}, {1, camera}, {4, FirmwareImages::code(config, 25)}});
}

// LZMA upload file of a 1 MiB patch head, as the upgrade compresses "fwheader.bin".
int lzmaHead(const QString& dir)
{
    const QString path = dir + "/" + BenchPackage::fileName();
    if (!writeFile(path, packageWithMiBHead()))
        return 1;
    vexa::pc::FirmwarePackage package(path, vexa::pc::FirmwarePackage::PkgTypeFull);
    QString headPath = dir + "/fwheader.bin";
    QList<uint32_t> bounds;
    if (!package.verifyFirmware() || !package.generateFwPatchHead(headPath, bounds))
        return 1;
    const QByteArray head = readFile(headPath);
    QByteArray file;
    QElapsedTimer timer;
    timer.start();
    const long long cpuStart = cpuMs();
    const int result = vexa::pc::LzmaUploadFile::build(head, &file);
    const qint64 elapsed = timer.elapsed();
    std::printf("lzma_head_bytes=%d lzma_ms=%lld lzma_cpu_ms=%lld lzma_bytes=%d prop=%d "
                "peak_rss_kib=%ld result=%d\n",
                int(head.size()), static_cast<long long>(elapsed), cpuMs() - cpuStart,
                int(file.size()), file.size() > 4 ? int(quint8(file[4])) : -1, peakRssKiB(),
                result);
    return writeFile(dir + "/fwheader.bin.lzma", file) && result == 0 ? 0 : 1;
}

// A valid 64 MiB package: opaque modules and a camera package of code and padding.
int makePackage(const QString& dir)
{
    const QByteArray camera = BenchPackage::cameraPackage(
        {{0, FirmwareImages::code(24 * kMiB, 31)},
         {10, FirmwareImages::code(6 * kMiB, 32) + QByteArray(2 * kMiB, '\xFF')},
         {3, FirmwareImages::code(16 * kMiB, 33)}});
    const int rest = 64 * kMiB - 256 * 4 - camera.size();
    const QByteArray package = BenchPackage::package({{2, FirmwareImages::code(kMiB, 34)},
                                                      {1, camera},
                                                      {4, FirmwareImages::code(rest - kMiB, 35)}});
    const QString path = dir + "/" + BenchPackage::fileName();
    std::printf("package=%s size=%d\n", qPrintable(path), int(package.size()));
    return writeFile(path, package) ? 0 : 1;
}

// Verification of the package, the best of some rounds (the file is in the page cache): wall
// time and the processor time of all its threads in that round.
int verifyPackage(const QString& path, int rounds)
{
    qint64 best = -1;
    long long bestCpu = 0;
    for (int i = 0; i < rounds; ++i) {
        vexa::pc::FirmwarePackage package(path, vexa::pc::FirmwarePackage::PkgTypeFull);
        QElapsedTimer timer;
        timer.start();
        const long long cpuStart = cpuMs();
        if (!package.verifyFirmware())
            return 1;
        const qint64 elapsed = timer.nsecsElapsed() / 1000;
        if (best < 0 || elapsed < best) {
            best = elapsed;
            bestCpu = cpuMs() - cpuStart;
        }
    }
    std::printf("verify_us=%lld verify_cpu_ms=%lld\n", static_cast<long long>(best), bestCpu);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "images")
        return makeImages(args[2]);
    if (args.size() == 4 && args[1] == "scaled")
        return PatchListBench::makeScaledImages(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == "list")
        return PatchListBench::makeList(args[2]);
    if (args.size() == 3 && args[1] == "checklist")
        return PatchListBench::checkList(args[2]);
    if (args.size() == 3 && args[1] == "lzma")
        return lzmaHead(args[2]);
    if (args.size() == 3 && args[1] == "package")
        return makePackage(args[2]);
    if (args.size() == 4 && args[1] == "verify")
        return verifyPackage(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: bench_package images|list|checklist|lzma|package DIR\n"
                         "       bench_package scaled DIR MIB\n"
                         "       bench_package verify PACKAGE ROUNDS\n");
    return 2;
}
