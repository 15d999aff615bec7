#include "uvc/transfer/FileDownloadJob.h"

#include "comm/Util.h"
#include "uvc/transfer/TransferTimings.h"
#include "uvc/transport/XuSelectors.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

namespace vexa::pc {

namespace {

constexpr uint32_t kMaxFileSize = 0x80000;  // 512 KiB: the camera's images are far smaller
constexpr int kCompareSettleMs = 50;
constexpr uint32_t kLogEvery = 1000;
constexpr int kAfterLogMs = 20;
const char* const kFailure = "VEXA_UVC_XU_CTRL_FILE_DOWNLOAD failed";
// The same text as the upload's time-out.
const char* const kTimeout = "Timeout for upload file";

}  // namespace

FileDownloadJob::FileDownloadJob(DeviceChannel& channel, std::function<bool()> stopRequested)
    : m_link(channel, XuSelector::kMainGestureCtrl, std::move(stopRequested))
{
}

std::optional<uint32_t> FileDownloadJob::localChecksum(const QString& localPath)
{
    QFile file(localPath);
    if (!file.exists())
        return std::nullopt;
    bool ok = false;
    const uint32_t crc = Util::crc32ForFile(&file, 0, 0, &ok);
    if (!ok)
        return std::nullopt;
    return crc;
}

int FileDownloadJob::run(const QString& localPath, const QString& remotePath, bool compare)
{
    qInfo() << "start tick: " << m_link.clockMs() << remotePath << (compare ? "true" : "false");
    // A missing or unreadable local file never equals the camera's image, whatever its CRC.
    const std::optional<uint32_t> localCrc = localChecksum(localPath);

    Record request;
    if (!FileTransferRecords::downloadRequest(compare, remotePath, request)) {
        qCritical() << "Remote file name too long:" << remotePath;
        return Failed;
    }
    if (!m_link.write(FileTransferRecords::controlRecord()) || !m_link.write(request)) {
        qCritical() << kFailure << remotePath;
        return Failed;
    }
    if (compare)
        m_link.pause(kCompareSettleMs);

    Record rec;
    if (!m_link.read(rec)) {
        qCritical() << kFailure;
        return finish(Failed);
    }
    const FileTransferRecords::DownloadInfo info = FileTransferRecords::parseDownloadInfo(rec);
    if (info.type != FileTransferRecords::TypeControl) {
        qCritical() << "Get image info failed" << info.type;
        return finish(Failed);
    }
    if (info.imageState != 1) {
        qInfo() << "Image state error or image does not exist" << info.imageState;
        return finish(Missing);
    }
    if (localCrc && *localCrc == info.crc32) {
        qDebug() << "Image on device is same with local" << localPath;
        return finish(Same);
    }
    if (info.size >= kMaxFileSize) {
        qCritical() << "File size is too large:" << info.size;
        return finish(Failed);
    }
    qDebug() << "Start to download file:" << info.imageState << info.logged.toHex() << info.size
             << Qt::hex << info.crc32 << info.name;
    return receive(info.size, localPath);
}

int FileDownloadJob::receive(uint32_t size, const QString& localPath)
{
    const int limitMs = TransferTimings::current().downloadLimitMs;
    m_received.clear();
    m_received.reserve(int(size));
    while (!m_link.mustStop(limitMs, kTimeout)) {
        if (uint32_t(m_received.size()) == size) {
            qInfo() << "receive finished";
            return save(localPath);
        }
        Record rec;
        if (!m_link.read(rec)) {
            qCritical() << kFailure;
            if (m_link.countError())
                return finish(Failed);
            continue;
        }
        int result = Saved;
        if (!takePacket(rec, size, result))
            return finish(result);
    }
    return finish(Failed);
}

// False when the download must end (with `result`).
bool FileDownloadJob::takePacket(const Record& rec, uint32_t size, int& result)
{
    result = Failed;
    const auto packet = FileTransferRecords::parseDownloadPacket(rec);
    if (packet.type != FileTransferRecords::TypeDownloadData) {
        qCritical() << "Data type error:" << packet.type;
        return false;
    }
    if (packet.length > FileTransferRecords::kPacketDataSize) {
        qCritical() << "Invalid data length:" << packet.length;
        return false;
    }
    if (packet.crcReceived != packet.crcComputed) {
        qCritical() << "crc error:" << packet.crcReceived << packet.crcComputed;
        return false;
    }
    if (packet.seq != m_expected) {
        qInfo() << "Seq error, require to resend seq" << m_expected << packet.seq;
        if (m_link.write(FileTransferRecords::resendRequest(rec, m_expected)))
            return true;
        qCritical() << kFailure;
        return false;
    }
    if (uint32_t(packet.length) > size - uint32_t(m_received.size())) {
        qCritical() << "Invalid data length:" << packet.length << "remaining"
                    << size - uint32_t(m_received.size());
        return false;
    }
    m_received.append(reinterpret_cast<const char*>(packet.data), packet.length);
    ++m_expected;
    if ((m_expected - 1) % kLogEvery == 0) {
        qInfo() << "send len " << m_received.size() << m_expected;
        m_link.pause(kAfterLogMs);
    }
    return true;
}

int FileDownloadJob::save(const QString& localPath)
{
    if (!m_link.write(FileTransferRecords::controlRecord()))
        qCritical() << kFailure << localPath;
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_received) != m_received.size()
        || !file.commit()) {
        qCritical() << "save file failed" << localPath << file.errorString();
        return Failed;
    }
    qInfo() << "download" << localPath << "end tick: " << m_link.clockMs()
            << " duration: " << m_link.elapsedSeconds();
    return Saved;
}

int FileDownloadJob::finish(int result)
{
    m_link.write(FileTransferRecords::controlRecord());
    return result;
}

}  // namespace vexa::pc
