#include "uvc/transfer/FileUploadJob.h"

#include "uvc/transfer/TransferTimings.h"
#include "uvc/transport/XuSelectors.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace vexa::pc {

namespace {

constexpr int kPacket = FileTransferRecords::kPacketDataSize;
constexpr uint32_t kStateEvery = 1000;  // packets between two state reads
constexpr int kAfterFileRecordMs = 10;
constexpr int kAfterStateMs = 20;
constexpr int kConfirmPassMs = 100;
constexpr int kResendGateMs = 10;
constexpr int kProgressStep = 10;
constexpr int kProgressFailed = -3;
constexpr int kProgressDone = 100;
const char* const kFailure = "VEXA_UVC_XU_CTRL_FILE_UPLOAD failed";
const char* const kTimeout = "Timeout for upload file";

}  // namespace

FileUploadJob::FileUploadJob(DeviceChannel& channel, std::function<void(int)> progress,
                             std::function<bool()> stopRequested)
    : m_link(channel, XuSelector::kMainTargetSelect, std::move(stopRequested))
    , m_progress(std::move(progress))
{
}

bool FileUploadJob::run(const QString& localPath, const QString& remotePath)
{
    qInfo() << "start tick: " << m_link.clockMs();
    if (!QFileInfo::exists(localPath))
        return false;
    if (!load(localPath) || !start(localPath, remotePath))
        return false;
    return sendAll() && confirm(localPath);
}

bool FileUploadJob::cannotStart(const char* reason, const QString& detail)
{
    qCritical() << reason << detail;
    m_progress(kProgressFailed);
    return false;
}

bool FileUploadJob::load(const QString& localPath)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return cannotStart("open file failed", localPath + QLatin1Char(' ') + file.errorString());
    // The record carries the length in 32 bits.
    if (file.size() > qint64(std::numeric_limits<uint32_t>::max()))
        return cannotStart("File size is too large:", QString::number(file.size()));
    m_data = file.readAll();
    if (m_data.size() != file.size())
        return cannotStart("read file failed", localPath + QLatin1Char(' ') + file.errorString());
    return true;
}

bool FileUploadJob::start(const QString& localPath, const QString& remotePath)
{
    Record fileRecord;
    if (!FileTransferRecords::uploadFileRecord(uint32_t(m_data.size()), remotePath, fileRecord))
        return cannotStart("Remote file name too long:", remotePath);
    if (!m_link.write(FileTransferRecords::controlRecord()))
        return cannotStart(kFailure, localPath);
    qInfo() << "send file len =" << m_data.size()
            << "pack_cnt =" << (qint64(m_data.size()) + kPacket - 1) / kPacket;
    if (!m_link.write(fileRecord))
        return cannotStart(kFailure, localPath);
    m_link.pause(kAfterFileRecordMs);
    return true;
}

bool FileUploadJob::sendAll()
{
    const int limitMs = TransferTimings::current().uploadSendLimitMs;
    while (m_offset < m_data.size()) {
        if (m_link.mustStop(limitMs, kTimeout))
            return false;
        if (m_seq % kStateEvery == 0 && m_lastState.state != FileTransferRecords::UploadComplete
            && !checkState()) {
            return false;
        }
        if (sendPacket(m_seq)) {
            m_offset = std::min<qint64>(m_offset + kPacket, m_data.size());
            ++m_seq;
            if ((m_seq - 1) % kStateEvery == 0)
                qInfo() << "send len " << m_offset << m_seq;
            reportProgress();
            continue;
        }
        qCritical() << kFailure;
        if (m_link.countError())
            return false;
    }
    return true;
}

bool FileUploadJob::checkState()
{
    UploadStatus status;
    // A failed read is repeated at once: the zeroed record it leaves says nothing about the
    // camera.
    while (!readState(status)) {
        qCritical() << kFailure;
        if (m_link.countError())
            return false;
    }
    if (status.state != FileTransferRecords::UploadReceiving
        && status.state != FileTransferRecords::UploadComplete) {
        qCritical() << "invalid transfer state:" << status.state;
        return false;
    }
    if (status.fileLen != uint32_t(m_data.size())) {
        qCritical() << "invalid file_len " << status.fileLen;
        return false;
    }
    if (status.lastSeq == m_lastState.lastSeq)
        qInfo() << "done_seq not increase " << status.lastSeq;
    m_link.pause(kAfterStateMs);
    m_lastState = status;
    return true;
}

bool FileUploadJob::confirm(const QString& localPath)
{
    qInfo() << "send finished";
    const int limitMs = TransferTimings::current().uploadConfirmLimitMs;
    m_link.resetErrors();
    // The camera holds packets that arrive after a gap; it is missing the one after the last
    // number it stored. While that number moves, the camera is still storing: only wait.
    uint32_t seenSeq = m_lastState.lastSeq;
    QElapsedTimer sinceRead;
    sinceRead.start();
    while (!m_link.mustStop(limitMs, kTimeout)) {
        m_link.pause(kConfirmPassMs);
        UploadStatus status;
        if (!readState(status)) {
            // Asked again on the next pass.
            qCritical() << kFailure;
            if (m_link.countError())
                return false;
            continue;
        }
        if (status.state == FileTransferRecords::UploadComplete)
            return finish(localPath);
        if (status.state != FileTransferRecords::UploadReceiving) {
            qCritical() << "invalid transfer state: " << status.state;
            return false;
        }
        const uint32_t candidate = status.lastSeq + 1;
        // A candidate past the last packet means every packet was confirmed already (or the
        // camera reported a number it was never sent): nothing to resend.
        if (status.lastSeq != seenSeq || candidate == 0 || candidate >= m_seq) {
            qDebug() << status.lastSeq << candidate;
        } else if (sinceRead.elapsed() > kResendGateMs) {
            qInfo() << "need resend seq " << candidate;
            if (!sendPacket(candidate)) {
                qCritical() << kFailure;
                if (m_link.countError())
                    return false;
            }
        }
        seenSeq = status.lastSeq;
        sinceRead.restart();
    }
    return false;
}

bool FileUploadJob::finish(const QString& localPath)
{
    qInfo() << "transfer check finished";
    m_link.write(FileTransferRecords::controlRecord());
    qInfo() << "upload" << localPath << "end tick: " << m_link.clockMs()
            << " duration: " << m_link.elapsedSeconds();
    m_progress(kProgressDone);
    return true;
}

bool FileUploadJob::readState(UploadStatus& status)
{
    Record rec;
    if (!m_link.read(rec))
        return false;
    status = FileTransferRecords::parseUploadState(rec);
    return true;
}

bool FileUploadJob::sendPacket(uint32_t seq)
{
    const qint64 offset = qint64(seq - 1) * kPacket;
    const int length = int(std::min<qint64>(kPacket, m_data.size() - offset));
    const auto* data = reinterpret_cast<const uint8_t*>(m_data.constData()) + offset;
    return m_link.write(FileTransferRecords::uploadDataPacket(seq, data, length));
}

void FileUploadJob::reportProgress()
{
    const qint64 share = m_offset * 100 / m_data.size();
    if (share <= m_reported + kProgressStep)
        return;
    m_reported += kProgressStep;
    if (m_reported <= 90)
        m_progress(m_reported);
}

}  // namespace vexa::pc
