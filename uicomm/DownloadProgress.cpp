#include "uicomm/DownloadProgress.h"

#include "comm/MonotonicClock.h"
#include "uvc/upgrade/ProgressCodes.h"

using vexa::pc::PkgDownloader;

namespace {

constexpr qint64 kBytesPerMb = 1048576;

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / kBytesPerMb);
}

}  // namespace

DownloadProgress::DownloadProgress(QWidget* parent)
    : DownloadProgress(kDefaultTimeoutMs, parent)
{
}

DownloadProgress::DownloadProgress(int timeout, QWidget* parent)
    : MsgProgressUi(parent)
    , timeoutMs(timeout)
{
    setFixedWidth(360);
    setTitle(tr("Downloading Firmware"));
}

int DownloadProgress::exec()
{
    const int answer = execWithTimeout(timeoutMs, [this] { onTimeout(); });
    // The dialog is reused: the OK button that ended this run must not end the next one
    // before its download has an outcome.
    setOkBtnState(true, false);
    return answer;
}

void DownloadProgress::onDownloadProgressUpdate(PkgDownloader::InfoType type, int value,
                                                const QString& info)
{
    switch (type) {
    case PkgDownloader::Start:
        onStart(value, info);
        break;
    case PkgDownloader::Progress:
        onData(value);
        break;
    case PkgDownloader::Error:
        onProgressUpdate(vexa::pc::kErrCodeFailure, tr("Download error!"));
        break;
    case PkgDownloader::UpToDate:
    case PkgDownloader::Finished:
        onProgressUpdate(
            vexa::pc::kErrCodeSuccess,
            fileName + QLatin1Char('\n')
                + tr("0MB/s - %1MB, total %2MB").arg(megabytes(totalSize), megabytes(totalSize)));
        break;
    }
}

void DownloadProgress::onStart(int size, const QString& name)
{
    fileName = name;
    totalSize = size;
    receivedSize = 0;
    lastReceivedSize = 0;
    started = true;
    redrawnAtMs = vexa::pc::MonotonicClock::nowMs();
    onProgressUpdate(
        0, fileName + QLatin1Char('\n') + tr("0MB/s - 0MB, total %1MB").arg(megabytes(totalSize)));
}

// The downloader reports about every 51 ms; the dialog redraws at most every 101 ms and
// only adds up the bytes in between.
void DownloadProgress::onData(int bytes)
{
    receivedSize += bytes;
    const qint64 now = vexa::pc::MonotonicClock::nowMs();
    if (!started || now - redrawnAtMs < kRedrawIntervalMs)
        return;
    // Bytes per millisecond over 1024: close enough to MB/s for a progress line.
    speed = static_cast<float>(receivedSize - lastReceivedSize)
            / static_cast<float>(now - redrawnAtMs) / 1024.0f;
    lastReceivedSize = receivedSize;
    redrawnAtMs = now;
    onProgressUpdate(percentReceived(),
                     fileName + QLatin1Char('\n')
                         + tr("%1MB/s - %2MB, total %3MB")
                               .arg(QString::number(static_cast<double>(speed), 'f', 2),
                                    megabytes(receivedSize), megabytes(totalSize)));
}

// 100 only when exactly the announced size arrived; an unknown size shows 0 and more bytes
// than announced stay below 100, since the download will not be accepted.
int DownloadProgress::percentReceived() const
{
    if (totalSize <= 0)
        return 0;
    if (receivedSize > totalSize)
        return 99;
    return static_cast<int>(static_cast<double>(receivedSize) / totalSize * 100.0);
}

void DownloadProgress::onTimeout()
{
    onProgressUpdate(vexa::pc::kErrCodeFailure, tr("Download timeout, please try again later!"));
}
