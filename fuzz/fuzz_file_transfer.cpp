// The main system's own file transfers, uploads and downloads of 60-byte records on their
// extension-unit selectors, against a camera whose every record read comes from the input (see
// FuzzChannel: a length byte, then that many bytes of the record). The first byte picks the
// transfer (bit 0: upload; bit 1: a download that compares first; bit 2: a local file is there
// before); a length byte and the remote name follow, then the local file's 16-bit length and
// bytes (the upload's source, or the old copy a download may replace), then the camera's records.
#include "fuzz/support/FuzzChannel.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSupport.h"

#include "uvc/transfer/FileDownloadJob.h"
#include "uvc/transfer/FileUploadJob.h"

#include <QFile>
#include <QThread>

#include <cstdlib>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

// The transfers' pauses between records do nothing here: a fuzzing run must not wait for a
// camera. Every loop of a transfer still ends, at the latest when the input runs out and the
// reads fail.
void QThread::msleep(unsigned long) {}

namespace {

constexpr qint64 kDownloadLimit = 0x80000;

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A download that did not save leaves the local file as it was; one that did saved less than
// the limit.
void download(FuzzChannel& channel, const QString& local, const QString& remote, bool compare)
{
    const bool existed = QFile::exists(local);
    const QByteArray before = contentOf(local);
    FileDownloadJob job(channel, [] { return false; });
    const int result = job.run(local, remote, compare);
    if (result == FileDownloadJob::Saved) {
        if (!QFile::exists(local) || QFile(local).size() >= kDownloadLimit)
            std::abort();
    } else if (QFile::exists(local) != existed || contentOf(local) != before) {
        std::abort();
    }
}

// Progress goes up by tens to 90 and ends at 100 exactly when the camera confirmed the file, or
// is -3 alone when the upload cannot start.
void upload(FuzzChannel& channel, const QString& local, const QString& remote)
{
    QList<int> reports;
    FileUploadJob job(
        channel, [&reports](int value) { reports << value; }, [] { return false; });
    const bool confirmed = job.run(local, remote);
    if (confirmed != (!reports.isEmpty() && reports.last() == 100))
        std::abort();
    int last = 0;
    for (const int value : reports) {
        const bool failedStart = value == -3 && reports.size() == 1;
        if (!failedStart && (value <= last || value > 100 || (value < 100 && value % 10 != 0)))
            std::abort();
        last = value;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const uint8_t mode = input.u8();
    const QString remote = QString::fromUtf8(input.bytes(input.u8()));
    const QByteArray localBytes = input.bytes(input.u16());
    const QString local = ScratchDir::file(QStringLiteral("transfer.bin"));
    QFile::remove(local);
    if ((mode & 4) != 0 || (mode & 1) != 0)
        ScratchDir::write(QStringLiteral("transfer.bin"), localBytes);

    FuzzChannel channel(input);
    if ((mode & 1) != 0)
        upload(channel, local, remote);
    else
        download(channel, local, remote, (mode & 2) != 0);
    return 0;
}
