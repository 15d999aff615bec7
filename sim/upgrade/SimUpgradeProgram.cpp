#include "sim/upgrade/SimUpgradeProgram.h"

#include "sim/SimBytes.h"
#include "sim/SimText.h"
#include "sim/camera/SimCameraState.h"
#include "sim/faults/SimFaults.h"
#include "sim/responder/SimChecksums.h"

#include <cstring>

namespace vexa::pc::sim {

namespace {

constexpr int kRecordSize = 60;
constexpr int kUploadPath = 7;
constexpr int kPacketData = 8;

enum Command : uint8_t {
    FormatVolume = 1,
    WriteVolume = 2,
    Rename = 3,
    FreeSource = 4,
    Patch = 5,
    ResetTransferState = 8,
    PackLog = 9,
    StreamType = 10,
};
constexpr uint8_t kDone = 2;

constexpr SimUpgradeCommand kCommands[] = {
    {1, "ug_format_ubi"}, {2, "ug_write_ubi"},         {3, "ug_rename_fw"}, {4, "ug_free_source"},
    {5, "ug_bspatch"},    {8, "ug_reset_trans_state"}, {9, "ug_pack_log"},  {10, "ug_stream_type"},
};

}  // namespace

const SimUpgradeCommand* SimUpgradeProgram::findCommand(uint8_t code)
{
    for (const SimUpgradeCommand& command : kCommands) {
        if (command.code == code)
            return &command;
    }
    return nullptr;
}

const SimUpgradeCommand* SimUpgradeProgram::findCommand(const QString& name)
{
    for (const SimUpgradeCommand& command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QStringList SimUpgradeProgram::commandNames()
{
    return simNamesOf(kCommands);
}

SimUpgradeProgram::SimUpgradeProgram()
{
    setVersion(QLatin1String(kDefaultVersion));
    restart();
}

void SimUpgradeProgram::restart()
{
    if (!m_installedVersion.isEmpty())
        setVersion(m_installedVersion);
    m_installedVersion.clear();
    m_upload.reset();
    m_uploadPath.clear();
    m_uploadFlags = 0;
    m_uploadStored = false;
    m_download.reset();
    m_installer.restart();
    m_helper = false;
    m_commandState = QByteArray(kRecordSize, '\0');
    m_streamFormat = 0;
}

bool SimUpgradeProgram::setVersion(const QString& version)
{
    uint32_t packed = 0;
    if (!SimCameraState::packVersion(version, packed))
        return false;
    m_version = version;
    m_packedVersion = packed;
    return true;
}

int SimUpgradeProgram::set(uint8_t selector, const uint8_t* record, SimCameraState& state,
                           SimFaults& faults)
{
    switch (selector) {
    case 1:
        return startUpload(record, state);
    case 3:
        return shell(record, state);
    case 4:
        return m_download.request(record, state, m_streamFormat, faults);
    case 5:
        return command(record, state, faults);
    case 6:
        return receivePacket(record, state, faults);
    default:
        return -1;
    }
}

int SimUpgradeProgram::get(uint8_t selector, uint8_t* record, SimCameraState& state,
                           SimFaults& faults)
{
    std::memset(record, 0, kRecordSize);
    switch (selector) {
    case 1:
        uploadState(record);
        return kRecordSize;
    case 4:
        m_download.stateRecord(record, state, faults);
        return kRecordSize;
    case 5:
        std::memcpy(record, m_commandState.constData(), kRecordSize);
        if (record[0] == Patch)
            record[1] = m_installer.patchState(state);
        return kRecordSize;
    case 6: {
        const char* magic = m_helper ? kHelperMagic : kMagic;
        std::memcpy(record, magic, std::strlen(magic));
        return kRecordSize;
    }
    case 7:
        simPutLe32(record, m_packedVersion);
        return kRecordSize;
    default:
        return -1;
    }
}

QByteArray SimUpgradeProgram::videoFrame(int format, SimCameraState& state, SimFaults& faults)
{
    return m_download.videoFrame(format, m_streamFormat, state, faults);
}

int SimUpgradeProgram::startUpload(const uint8_t* record, SimCameraState& state)
{
    const uint32_t length = simGetLe32(record + 1);
    bool terminated = false;
    const QByteArray path = simTerminatedText(record + kUploadPath, kRecordSize - kUploadPath,
                                              &terminated);
    if (simGetLe16(record + 5) != kPacketSize || !terminated || path.isEmpty()
        || length > SimFileStore::kMaxFileSize)
        return -1;
    m_upload.begin(length, kPacketSize);
    m_uploadPath = QString::fromUtf8(path);
    m_uploadFlags = record[0];
    m_uploadStored = m_upload.isComplete()
                     && state.files().put(m_uploadPath, QByteArray(), m_uploadFlags);
    return kRecordSize;
}

// A damaged or misplaced packet is taken and dropped: the host finds it missing in the state.
int SimUpgradeProgram::receivePacket(const uint8_t* record, SimCameraState& state,
                                     SimFaults& faults)
{
    if (!m_upload.isActive())
        return -1;
    const uint32_t seq = simGetLe32(record);
    const int length = simGetLe16(record + 6);
    if (length < 1 || length > kPacketSize || faults.transferStuck || faults.packetCrc.take(seq))
        return kRecordSize;
    if (SimChecksums::crc16UsbFieldZeroed(record, static_cast<size_t>(kPacketData + length), 4)
        != simGetLe16(record + 4))
        return kRecordSize;
    m_upload.accept(seq, record + kPacketData, length);
    if (m_upload.isComplete() && !m_uploadStored)
        m_uploadStored = state.files().put(m_uploadPath, m_upload.data(), m_uploadFlags);
    return kRecordSize;
}

void SimUpgradeProgram::uploadState(uint8_t* record) const
{
    if (!m_upload.isActive())
        return;
    record[0] = m_uploadStored ? 2 : 1;
    simPutLe32(record + 1, m_upload.doneSeq());
    simPutLe32(record + 5, m_upload.length());
}

int SimUpgradeProgram::command(const uint8_t* record, SimCameraState& state, SimFaults& faults)
{
    const uint8_t code = record[0];
    const bool helperKnows = code == ResetTransferState || code == FormatVolume
                             || code == WriteVolume;
    if (findCommand(code) == nullptr || (m_helper && !helperKnows)
        || faults.takeUpgradeCommandFailure(code))
        return -1;
    QByteArray result(kRecordSize, '\0');
    result[0] = static_cast<char>(code);
    if (faults.takeUpgradeCommandHang(code)) {
        if (code == Patch)
            m_installer.hang();
    } else if (!carryOut(record, state, faults, result)) {
        return -1;
    }
    SimRequestRecord entry;
    entry.kind = SimRequestRecord::UpgradeCommand;
    entry.mode = code;
    entry.raw = QByteArray(reinterpret_cast<const char*>(record), kRecordSize);
    state.requestLog().add(entry);
    m_commandState = result;
    return kRecordSize;
}

// False when the camera refuses the command.
bool SimUpgradeProgram::carryOut(const uint8_t* record, SimCameraState& state, SimFaults& faults,
                                 QByteArray& result)
{
    uint8_t* answer = reinterpret_cast<uint8_t*>(result.data());
    switch (record[0]) {
    case ResetTransferState:
        m_upload.reset();
        m_uploadStored = false;
        answer[1] = kDone;
        return true;
    case StreamType:
        if (record[1] > 1)
            return false;
        m_streamFormat = record[1];
        answer[1] = kDone;
        return true;
    case FreeSource:
        m_download.reset();  // the copy of the image held for sending
        answer[1] = kDone;
        return true;
    case PackLog:
        simPutLe32(answer + 1, m_installer.packLog(state));
        return true;
    case Patch:
        return m_installer.patch(record, state, faults);
    case Rename: {
        if (!m_installer.rename(record, state))
            return false;
        const QString installed = m_installer.takeInstalledUpgradeSystem();
        if (!installed.isEmpty())
            m_installedVersion = installed;
        return true;
    }
    case FormatVolume:
        return m_installer.formatVolume(record);
    case WriteVolume:
        return m_installer.writeVolume(record, state);
    default:
        return false;
    }
}

int SimUpgradeProgram::shell(const uint8_t* record, SimCameraState& state)
{
    bool terminated = false;
    SimRequestRecord entry;
    entry.kind = SimRequestRecord::Shell;
    entry.text = simTerminatedText(record, kRecordSize, &terminated);
    if (!terminated)
        return -1;
    entry.raw = QByteArray(reinterpret_cast<const char*>(record), kRecordSize);
    state.actions().shell(entry.text);
    state.requestLog().add(entry);
    return kRecordSize;
}

}  // namespace vexa::pc::sim
