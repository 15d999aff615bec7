#include "uvc/upgrade/UpgraderDownload.h"

#include "uvc/device/UvcDevice.h"
#include "uvc/transfer/UpgradeRecords.h"
#include "uvc/upgrade/UpgradeCamera.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgradeTimings.h"
#include "uvc/upgrade/VideoPacketReceiver.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSaveFile>

namespace vexa::pc {

namespace {

using State = UpgradeFileDownloadState;

constexpr int kFirstStateMs = 500;
constexpr int kGeneratePollMs = 500;
constexpr int kGeneratePolls = 60;
constexpr int kReceivePassMs = 50;
constexpr int kResumeAllAfterMs = 18000;
constexpr int kReceiveLimitMs = 30001;
constexpr int kFinishPollMs = 30;
// The camera confirms the end of a download at once; one that keeps sending has lost it.
constexpr int kFinishLimitMs = 10000;

}  // namespace

UpgraderDownload::UpgraderDownload(UpgradeSession& session, UpgradeCamera& camera,
                                   VideoPacketReceiver& receiver)
    : m_session(session)
    , m_camera(camera)
    , m_receiver(receiver)
{
}

bool UpgraderDownload::run(const QString& remotePath, const QString& localPath,
                           uint32_t expectedLen, bool generate)
{
    if (m_camera.cur() == nullptr) {
        qCritical() << "device cannot be null";
        return false;
    }
    m_request = {};
    m_request.expectedLen = expectedLen;
    m_request.remotePath = remotePath;
    const uint8_t command = generate ? UpgraderRecords::DownloadGenerate
                                     : UpgraderRecords::DownloadStart;
    if (!request(command, 0, "fileDownloadReq failed for start request"))
        return false;
    qInfo() << "start download:" << remotePath << ", offset =" << m_request.offset
            << ", len =" << m_request.expectedLen << ", pack_len =" << m_request.packLen;

    State state;
    if (!m_session.pause(kFirstStateMs) || !readState(state) || !acceptStart(state)
        || !awaitFile(state)) {
        return false;
    }
    m_session.raiseProgress();
    if (!m_receiver.start(state)) {
        qCritical() << "Invalid state file_len" << state.file_len << ", limit"
                    << VideoPacketReceiver::kMaxFileLen;
        return false;
    }
    qInfo() << "start successfully, state" << state.state << ", offset" << state.offset << ", len"
            << state.file_len << ", pack_len" << state.pack_len;
    if (!m_camera.streamActivate()) {
        qCritical() << "streamActivate failed";
        m_receiver.setState(VideoPacketReceiver::Idle);
        return false;
    }
    if (!receive()) {
        m_camera.streamDeactivate();
        m_receiver.setState(VideoPacketReceiver::Idle);
        return false;
    }
    m_camera.streamDeactivate();
    m_session.raiseProgress();
    return finish() && save(localPath);
}

bool UpgraderDownload::request(uint8_t command, uint32_t offset, const char* failure)
{
    m_request.command = command;
    m_request.offset = offset;
    UpgraderRecords::Record record;
    if (!UpgraderRecords::downloadRequest(m_request, record)) {
        qCritical() << "Remote file name too long:" << m_request.remotePath;
        return false;
    }
    if (m_camera.cur()->fileDownloadReq(record.data()))
        return true;
    qCritical() << failure;
    return false;
}

bool UpgraderDownload::readState(State& state)
{
    state = State{};
    // The primitive logs a failed read.
    return m_camera.cur()->fileDownloadStateGet(&state);
}

bool UpgraderDownload::acceptStart(const State& state) const
{
    if (state.state != State::Ready && state.state != State::Preparing) {
        qCritical() << "Invalid state: " << state.state;
        return false;
    }
    if (m_request.expectedLen != 0 && state.file_len != m_request.expectedLen) {
        qCritical() << "Invalid state file_len" << state.file_len << ", expect"
                    << m_request.expectedLen;
        return false;
    }
    if (state.offset != m_request.offset) {
        qCritical() << "Invalid state offset" << state.offset << ", expect" << m_request.offset;
        return false;
    }
    if (state.pack_len != m_request.packLen) {
        qCritical() << "Invalid state pack_len" << state.pack_len << ", expect"
                    << m_request.packLen;
        return false;
    }
    if (state.fileName() != m_request.remotePath) {
        qCritical() << "Invalid state file_name:" << state.fileName();
        return false;
    }
    return true;
}

bool UpgraderDownload::awaitFile(State& state)
{
    for (int polls = 0; state.state == State::Preparing; ++polls) {
        if (polls == kGeneratePolls) {
            qCritical() << "wait fw generate timeout";
            return false;
        }
        if (!m_session.pause(kGeneratePollMs) || !readState(state))
            return false;
    }
    if (state.state != State::Ready) {
        qCritical() << "Invalid file download state" << state.state;
        return false;
    }
    return true;
}

bool UpgraderDownload::receive()
{
    QElapsedTimer clock;
    clock.start();
    uint32_t lastDone = 0;
    while (m_receiver.doneSeq() != m_receiver.packCount()) {
        if (m_session.cancelled() || !receivePass(lastDone))
            return false;
        if (clock.hasExpired(UpgradeTimings::scaled(kResumeAllAfterMs)))
            m_receiver.setRecvSeq(m_receiver.packCount());
        if (clock.elapsed() >= UpgradeTimings::deadline(kReceiveLimitMs)) {
            qCritical() << "Unexpected timeout";
            return false;
        }
    }
    return true;
}

bool UpgraderDownload::receivePass(uint32_t& lastDone)
{
    m_receiver.advance();
    if (!m_session.pause(kReceivePassMs))
        return false;
    // Packets that came in during the pause count before a missing one is asked for again.
    const uint32_t done = m_receiver.advance();
    if (m_receiver.recvSeq() == m_receiver.packCount() && done < m_receiver.recvSeq()) {
        qDebug() << "Require restart" << done + 1;
        if (!request(UpgraderRecords::DownloadResume, done + 1, "fileDownloadReq failed"))
            return false;
    }
    if (done != lastDone) {
        State state;
        if (!readState(state))
            return false;
        if (state.state != State::Ready) {
            qCritical() << "Invalid file download state" << state.state;
            return false;
        }
        lastDone = done;
    }
    return true;
}

bool UpgraderDownload::finish()
{
    if (!request(UpgraderRecords::DownloadFinish, 0, "fileDownloadReq failed"))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (m_receiver.state() == VideoPacketReceiver::Receiving) {
        if (clock.hasExpired(UpgradeTimings::deadline(kFinishLimitMs))) {
            qCritical() << "wait download end timeout";
            return false;
        }
        State state;
        if (!m_session.pause(kFinishPollMs))
            return false;
        if (!readState(state)) {
            qCritical() << "req filedownload state failed";
            return false;
        }
        m_receiver.setState(state.state);
    }
    if (m_receiver.state() != VideoPacketReceiver::Confirmed) {
        qCritical() << "Invalid filedownload state" << m_receiver.state();
        return false;
    }
    return true;
}

bool UpgraderDownload::save(const QString& localPath)
{
    // The file appears under its name only complete and checked; a failure keeps an older one.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCritical() << "open file failed" << localPath << file.errorString();
        m_receiver.setState(VideoPacketReceiver::WriteFailed);
        return false;
    }
    QString error;
    if (!m_receiver.writeTo(file, &error)) {
        qCritical() << error;
        m_receiver.setState(VideoPacketReceiver::WriteFailed);
        return false;
    }
    if (!file.commit()) {
        qCritical() << "write file failed:" << localPath << file.errorString();
        m_receiver.setState(VideoPacketReceiver::WriteFailed);
        return false;
    }
    qInfo() << "download " << m_request.remotePath << "successfully";
    qInfo() << "save to " << localPath;
    return true;
}

}  // namespace vexa::pc
