#include "uvc/transfer/FileTransfer.h"

#include "uvc/transfer/FileDownloadJob.h"
#include "uvc/transfer/FileUploadJob.h"

#include <QMutexLocker>

namespace vexa::pc {

namespace {

constexpr uint32_t kCompareBits = 0x007;
constexpr uint32_t kDownloadBits = 0x038;
constexpr uint32_t kUploadBits = 0x1C0;
// A comparison download that fails is tried again on the next passes, three times in all.
constexpr int kCompareAttempts = 3;

const char* const kMaskRemoteFiles[FileTransfer::kMaskCount] = {
    "/app/private/mask0.jpg",
    "/app/private/mask1.jpg",
    "/app/private/mask2.jpg",
};

bool validIndex(int index)
{
    return index >= 0 && index < FileTransfer::kMaskCount;
}

// The bit's position: the three bits of each transfer kind follow the three masks in order.
int bitPosition(uint32_t bit)
{
    int position = 0;
    while ((bit >>= 1) != 0)
        ++position;
    return position;
}

}  // namespace

FileTransfer::FileTransfer(DeviceChannel& channel, Events events)
    : m_channel(channel)
    , m_events(std::move(events))
{
}

bool FileTransfer::fileUploadByUvc(const QString& localPath, const QString& remotePath)
{
    FileUploadJob job(m_channel, m_events.uploadProgress, m_events.stopRequested);
    return job.run(localPath, remotePath);
}

int FileTransfer::fileDownloadByUvc(const QString& localPath, const QString& remotePath,
                                    bool compare)
{
    FileDownloadJob job(m_channel, m_events.stopRequested);
    return job.run(localPath, remotePath, compare);
}

bool FileTransfer::setPendingBit(ImageTransType type, uint32_t allowed)
{
    const uint32_t bit = uint32_t(type);
    // Exactly one bit, and one of the allowed ones.
    if (bit == 0 || (bit & (bit - 1)) != 0 || (bit & allowed) == 0)
        return false;
    m_pendingTransfers.fetch_or(bit);
    return true;
}

bool FileTransfer::startFileDownloadAsync(ImageTransType type)
{
    return setPendingBit(type, kCompareBits | kDownloadBits);
}

bool FileTransfer::startFileUploadAsync(ImageTransType type)
{
    return setPendingBit(type, kUploadBits);
}

void FileTransfer::clearPendingBit(uint32_t bit)
{
    m_pendingTransfers.fetch_and(~bit);
}

void FileTransfer::servePendingTransfer()
{
    const uint32_t pending = m_pendingTransfers.load();
    if (pending == 0)
        return;
    const uint32_t bit = pending & (~pending + 1);
    const int index = bitPosition(bit) % kMaskCount;
    const QString remote = QString::fromLatin1(kMaskRemoteFiles[index]);
    if (bit & kCompareBits) {
        serveCompare(bit, maskCompareFile(index), remote);
    } else if (bit & kDownloadBits) {
        const int result = fileDownloadByUvc(maskFile(index), remote, false);
        clearPendingBit(bit);
        m_events.downloadDone(bit, result);
    } else {
        fileUploadByUvc(maskFile(index), remote);
        clearPendingBit(bit);
    }
}

void FileTransfer::serveCompare(uint32_t bit, const QString& localPath, const QString& remote)
{
    const int result = fileDownloadByUvc(localPath, remote, true);
    const bool retry = result == FileDownloadJob::Failed
                       && m_transferRetries.fetch_add(1) + 1 < kCompareAttempts;
    if (!retry) {
        clearPendingBit(bit);
        m_transferRetries.store(0);
    }
    m_events.downloadDone(bit, result);
}

QString FileTransfer::maskCompareFile(int index) const
{
    QMutexLocker locker(&m_filesMutex);
    return validIndex(index) ? m_maskCompareFiles[index] : QString();
}

QString FileTransfer::maskFile(int index) const
{
    QMutexLocker locker(&m_filesMutex);
    return validIndex(index) ? m_maskFiles[index] : QString();
}

void FileTransfer::setMaskCompareFile(int index, const QString& path)
{
    QMutexLocker locker(&m_filesMutex);
    if (validIndex(index))
        m_maskCompareFiles[index] = path;
}

void FileTransfer::setMaskFile(int index, const QString& path)
{
    QMutexLocker locker(&m_filesMutex);
    if (validIndex(index))
        m_maskFiles[index] = path;
}

}  // namespace vexa::pc
