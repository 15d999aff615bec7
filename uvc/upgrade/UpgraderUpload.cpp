#include "uvc/upgrade/UpgraderUpload.h"

#include "uvc/device/UvcDevice.h"
#include "uvc/transfer/UpgradeRecords.h"
#include "uvc/upgrade/UpgradeCamera.h"
#include "uvc/upgrade/UpgradeCommands.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgradeTimings.h"
#include "uvc/upgrade/UpgraderRecords.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <ctime>
#include <limits>

namespace vexa::pc {

namespace {

constexpr uint32_t kPacket = UpgraderRecords::kUploadPacketData;
constexpr uint32_t kStateEvery = 1000;
constexpr uint32_t kLogEvery = 10000;
constexpr int kAfterStartMs = 10;
constexpr int kAfterStateMs = 20;
constexpr int kCheckPassMs = 10;
constexpr int kSendErrorLimit = 20;   // the 21st error ends the upload
constexpr int kCheckErrorLimit = 10;  // the 11th error ends the check
// A packet the camera misses is sent again when its done_seq has not moved for this long.
constexpr int kResendIntervalMs = 1000;
// A camera that keeps saying "receiving" without storing anything more has given up.
constexpr int kStallLimitMs = 20000;

long clockTicks()
{
    return long(std::clock());
}

}  // namespace

UpgraderUpload::UpgraderUpload(UpgradeSession& session, UpgradeCamera& camera)
    : m_session(session)
    , m_camera(camera)
{
}

bool UpgraderUpload::run(const QString& localPath, const QString& remotePath, bool compressed,
                         int steps)
{
    m_startTick = clockTicks();
    qInfo() << "start tick: " << m_startTick;
    if (m_camera.cur() == nullptr) {
        qCritical() << "device cannot be null";
        return false;
    }
    return load(localPath) && begin(localPath, remotePath, compressed) && sendAll(steps)
           && confirm(localPath);
}

bool UpgraderUpload::load(const QString& localPath)
{
    QFile file(localPath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        qCritical() << "open file failed" << localPath << file.errorString();
        return false;
    }
    // The start record carries the size in 32 bits.
    if (file.size() > qint64(std::numeric_limits<uint32_t>::max())) {
        qCritical() << "File size is too large:" << file.size();
        return false;
    }
    m_data = file.readAll();
    if (m_data.size() != file.size()) {
        qCritical() << "read file failed" << localPath << file.errorString();
        return false;
    }
    m_packets = uint32_t((qint64(m_data.size()) + kPacket - 1) / kPacket);
    return true;
}

bool UpgraderUpload::begin(const QString& localPath, const QString& remotePath, bool compressed)
{
    UpgradeCommands commands(m_camera);
    if (!commands.send(UpgradeCommands::plain(UpgradeCommands::ResetTransState))) {
        qCritical() << "UG_UVC_UP_CMD_RESET_TRANS_STATE failed";
        return false;
    }
    qInfo() << "send file len =" << m_data.size() << "pack_cnt =" << m_packets;
    UpgraderRecords::Record start;
    const uint8_t flags = compressed ? UpgraderRecords::UploadLzma : UpgraderRecords::UploadPlain;
    if (!UpgraderRecords::uploadStart(flags, uint32_t(m_data.size()), remotePath, start)) {
        qCritical() << "Remote file name too long:" << remotePath;
        return false;
    }
    if (!m_camera.cur()->transFileStart(start.data())) {
        qCritical() << "transFileStart failed" << localPath;
        return false;
    }
    return true;
}

bool UpgraderUpload::tooManyErrors(int errors, int limit) const
{
    if (errors <= limit)
        return false;
    qCritical() << "Too many data transmission errors";
    return true;
}

bool UpgraderUpload::readState(UpgradeFileUpState& state)
{
    state = UpgradeFileUpState{};
    return m_camera.cur()->transFileTransStateGet(&state) == 0;
}

bool UpgraderUpload::writePacket(uint32_t seq)
{
    const uint32_t offset = (seq - 1) * kPacket;
    const int length = int(std::min<qint64>(kPacket, m_data.size() - qint64(offset)));
    UpgraderRecords::Record packet = UpgraderRecords::uploadPacket(
        seq, reinterpret_cast<const uint8_t*>(m_data.constData()) + offset, length);
    return m_camera.cur()->transFileTrans(packet.data()) == 0;
}

bool UpgraderUpload::sendAll(int steps)
{
    const uint32_t perStep = steps > 0 ? m_packets / uint32_t(steps) : 0;
    int nextStep = 1;
    if (!m_session.pause(kAfterStartMs))
        return false;
    m_doneMoved.start();
    while (m_nextSeq <= m_packets) {
        if (m_session.cancelled())
            return false;
        if (m_nextSeq % kStateEvery == 0 && m_lastState != UpgradeFileUpState::Complete
            && !periodicState()) {
            return false;
        }
        // Never more increments than asked for, also when there are fewer packets than steps.
        if (steps > 0 && nextStep <= steps && m_nextSeq >= uint32_t(nextStep) * perStep) {
            m_session.raiseProgress();
            ++nextStep;
        }
        if (writePacket(m_nextSeq)) {
            ++m_nextSeq;
            if (m_nextSeq % kLogEvery == 0) {
                qInfo() << "send len "
                        << qMin(qint64(m_nextSeq - 1) * kPacket, qint64(m_data.size()))
                        << m_nextSeq;
            }
        } else if (tooManyErrors(++m_errors, kSendErrorLimit)) {
            return false;
        }
    }
    return true;
}

bool UpgraderUpload::periodicState()
{
    UpgradeFileUpState state;
    while (!readState(state)) {
        if (tooManyErrors(++m_errors, kSendErrorLimit) || m_session.cancelled())
            return false;
    }
    if (state.state != UpgradeFileUpState::Receiving
        && state.state != UpgradeFileUpState::Complete) {
        qCritical() << "invalid transfer state:" << state.state;
        return false;
    }
    if (state.file_len != uint32_t(m_data.size())) {
        qCritical() << "invalid file_len " << state.file_len;
        return false;
    }
    if (state.done_seq == m_prevDone)
        qInfo() << "done_seq not increase " << m_prevDone;
    if (!m_session.pause(kAfterStateMs))
        return false;
    m_prevDone = state.done_seq;
    m_lastState = state.state;
    m_doneMoved.start();
    return true;
}

bool UpgraderUpload::confirm(const QString& localPath)
{
    qInfo() << "send finished";
    int errors = 0;
    QElapsedTimer sinceResend;
    sinceResend.start();
    while (!tooManyErrors(errors, kCheckErrorLimit)) {
        if (!m_session.pause(kCheckPassMs))
            return false;
        UpgradeFileUpState state;
        if (!readState(state)) {
            ++errors;
            continue;
        }
        if (state.state == UpgradeFileUpState::Complete) {
            const long end = clockTicks();
            qInfo() << "transfer check finished";
            qInfo() << "upload" << localPath << "end tick: " << end
                    << " duration: " << double(end - m_startTick) / CLOCKS_PER_SEC;
            return true;
        }
        if (state.state != UpgradeFileUpState::Receiving) {
            qCritical() << "invalid transfer state: " << state.state;
            return false;
        }
        // Nothing to resend once the camera holds every packet sent (or claims more).
        const uint64_t candidate = uint64_t(m_prevDone) + 1;
        if (state.done_seq != m_prevDone || candidate >= m_nextSeq) {
            qDebug() << state.done_seq << m_prevDone;
            // Follow the camera: the first packet it misses is the one after what it holds.
            if (state.done_seq != m_prevDone) {
                m_prevDone = state.done_seq;
                m_doneMoved.start();
            }
        } else if (sinceResend.hasExpired(UpgradeTimings::scaled(kResendIntervalMs))
                   && m_doneMoved.hasExpired(UpgradeTimings::scaled(kResendIntervalMs))) {
            qInfo() << "need resend seq " << candidate;
            if (!writePacket(uint32_t(candidate)))
                ++errors;
            sinceResend.start();
        }
        if (m_doneMoved.hasExpired(UpgradeTimings::deadline(kStallLimitMs))) {
            qCritical() << "transfer check timeout, done_seq =" << m_prevDone;
            return false;
        }
    }
    return false;
}

}  // namespace vexa::pc
