#include "package/UpgradePkgPatch.h"

#include "package/Bsdiff.h"
#include "package/PatchFileReader.h"
#include "package/StdioSaveFile.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <bzlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vexa::pc {

const char UpgradePkgPatch::kMagic[17] = "ENDSLEY/BSDIFF43";

namespace {

constexpr int kBzBlockSize = 9;

int bzWrite(bsdiff_sink* sink, const void* bytes, int64_t length)
{
    int bzError = BZ_OK;
    BZ2_bzWrite(&bzError, sink->opaque, const_cast<void*>(bytes), int(length));
    return (bzError == BZ_OK || bzError == BZ_STREAM_END) ? 0 : -1;
}

// Finishes (or abandons) a bzip2 write stream and frees it; the bzip2 error of the close.
// libbz2 returns from a failed close (a write error on its FILE, as on a full disk) before it
// frees the stream and its 7 MB of buffers; with the FILE's error cleared, an abandoning close
// gets to the release.
int closeBzStream(BZFILE* bz, FILE* file, bool abandon)
{
    int bzError = BZ_OK;
    BZ2_bzWriteClose(&bzError, bz, abandon ? 1 : 0, nullptr, nullptr);
    if (bzError != BZ_OK) {
        std::clearerr(file);
        int ignored = BZ_OK;
        BZ2_bzWriteClose(&ignored, bz, 1, nullptr, nullptr);
    }
    return bzError;
}

// Runs bsdiff into an open bzip2 stream and finishes the stream; the result counts only when
// both worked, since a patch without the end of its stream cannot be applied.
int writeBody(FILE* file, const uint8_t* oldData, int64_t oldSize, const uint8_t* newData,
              int64_t newSize, const char* where)
{
    int bzError = BZ_OK;
    BZFILE* bz = BZ2_bzWriteOpen(&bzError, file, kBzBlockSize, 0, 0);
    if (!bz || bzError != BZ_OK) {
        qCritical().noquote() << where << "BZ2_bzWriteOpen failed, bz2err =" << bzError;
        return -1;
    }
    bsdiff_sink sink{bz, &std::malloc, &std::free, &bzWrite};
    const int diffResult = bsdiff(oldData, oldSize, newData, newSize, &sink);
    if (diffResult != 0)
        qDebug().noquote() << where << "bsdiff failed";
    bzError = closeBzStream(bz, file, diffResult != 0);
    if (diffResult == 0 && bzError != BZ_OK) {
        qCritical().noquote() << where << "BZ2_bzWriteClose failed, bz2err =" << bzError;
        return -1;
    }
    return diffResult;
}

// A missing input is only logged here; opening it fails next and ends the call.
void logIfMissing(const QString& path, const char* what, const char* where)
{
    if (!QFile::exists(path))
        qCritical().noquote() << where << what << path;
}

bool readWholeFile(const QString& path, QByteArray* data, const char* where)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << where << "Open file failed:" << QFileInfo(path).fileName();
        return false;
    }
    *data = file.readAll();
    if (data->size() != file.size()) {
        qCritical().noquote() << where << "Read file failed:" << QFileInfo(path).fileName()
                              << file.errorString();
        return false;
    }
    return true;
}

}  // namespace

int UpgradePkgPatch::generatePatchFile(const uint8_t* oldData, int64_t oldSize,
                                       const uint8_t* newData, int64_t newSize,
                                       const QString& patchPath)
{
    StdioSaveFile out(patchPath);
    if (!out.open()) {
        qCritical().noquote() << Q_FUNC_INFO << "Open patch file failed:" << patchPath;
        return -1;
    }
    uint8_t header[kHeaderSize];
    std::memcpy(header, kMagic, 16);
    offtout(newSize, header + 16);
    if (std::fwrite(header, 1, kHeaderSize, out.stream()) != size_t(kHeaderSize)) {
        qCritical().noquote() << Q_FUNC_INFO << "Write patch file header failed";
        return -1;
    }
    if (writeBody(out.stream(), oldData, oldSize, newData, newSize, Q_FUNC_INFO) != 0)
        return -1;
    if (!out.commit()) {
        qCritical().noquote() << Q_FUNC_INFO << "Write patch file failed:" << patchPath
                              << out.errorString();
        return -1;
    }
    return 0;
}

int UpgradePkgPatch::generatePatchFile(const QString& oldPath, const QString& newPath,
                                       const QString& patchPath)
{
    QElapsedTimer timer;
    timer.start();
    logIfMissing(oldPath, "Old file does not exist:", Q_FUNC_INFO);
    logIfMissing(newPath, "New file does not exist:", Q_FUNC_INFO);
    QByteArray oldData;
    QByteArray newData;
    if (!readWholeFile(oldPath, &oldData, Q_FUNC_INFO)
        || !readWholeFile(newPath, &newData, Q_FUNC_INFO)) {
        return -1;
    }
    const int result = generatePatchFile(
        reinterpret_cast<const uint8_t*>(oldData.constData()), oldData.size(),
        reinterpret_cast<const uint8_t*>(newData.constData()), newData.size(), patchPath);
    if (result == 0) {
        qDebug().noquote() << Q_FUNC_INFO << QFileInfo(patchPath).fileName()
                           << "Time for bsdiff:" << timer.elapsed();
    }
    return result;
}

int UpgradePkgPatch::generateNewFile(const QString& oldPath, const QString& patchPath,
                                     const QString& newPath)
{
    QElapsedTimer timer;
    timer.start();
    logIfMissing(oldPath, "Old file does not exist:", Q_FUNC_INFO);
    logIfMissing(patchPath, "Patch file does not exist:", Q_FUNC_INFO);
    PatchFileReader reader(patchPath, Q_FUNC_INFO);
    if (!reader.openHeader())
        return -1;
    QByteArray oldData;
    if (!readWholeFile(oldPath, &oldData, Q_FUNC_INFO))
        return -1;
    qDebug().noquote() << Q_FUNC_INFO << "old_size =" << oldData.size();
    QByteArray newData;
    if (!reader.apply(oldData, &newData))
        return -1;
    StdioSaveFile out(newPath);
    if (!out.open()) {
        qCritical().noquote() << Q_FUNC_INFO << "Open file failed:" << newPath;
        return -1;
    }
    if (std::fwrite(newData.constData(), 1, size_t(newData.size()), out.stream())
            != size_t(newData.size())
        || !out.commit()) {
        qCritical().noquote() << Q_FUNC_INFO << "Write new file failed";
        return -1;
    }
    qDebug().noquote() << Q_FUNC_INFO << "Time for bspatch:" << timer.elapsed();
    return 0;
}

}  // namespace vexa::pc
