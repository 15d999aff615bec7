#include "sim/upgrade/SimUpgradeDownload.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCameraState.h"
#include "sim/faults/SimFaults.h"
#include "sim/transfer/SimVideoFrames.h"

#include "sim/upgrade/SimLzma.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace vexa::pc::sim {

namespace {

constexpr int kRecordSize = 60;
constexpr int kRequestPath = 13;
constexpr int kStatePath = 17;

enum Command : uint8_t { Start = 0, Finish = 2, Resume = 3, MakeAndStart = 5 };
constexpr uint8_t kCompressedUpload = 4;  // the upload start record's flag

}  // namespace

int SimUpgradeDownload::request(const uint8_t* record, SimCameraState& state, int streamFormat,
                                SimFaults& faults)
{
    switch (record[0]) {
    case Start:
    case MakeAndStart: {
        bool terminated = false;
        simTerminatedText(record + kRequestPath, kRecordSize - kRequestPath, &terminated);
        if (!terminated)
            return -1;
        start(record, state, streamFormat, record[0] == MakeAndStart, faults.transferStuck);
        return kRecordSize;
    }
    case Resume:
        settle(state, faults);
        if (m_state == Sending && !faults.transferStuck) {
            m_offset = simGetLe32(record + 1);
            m_next = std::clamp<uint32_t>(m_offset, 1, std::max<uint32_t>(packetCount(), 1));
        }
        return kRecordSize;
    case Finish:
        settle(state, faults);
        if (m_state == Sending && !faults.transferStuck)
            m_state = Finished;
        return kRecordSize;
    default:
        return -1;
    }
}

void SimUpgradeDownload::start(const uint8_t* record, SimCameraState& state, int streamFormat,
                               bool prepare, bool stuck)
{
    reset();
    bool terminated = false;
    m_path = simTerminatedText(record + kRequestPath, kRecordSize - kRequestPath, &terminated);
    m_offset = simGetLe32(record + 1);
    m_packetLength = simGetLe32(record + 9);
    const QString path = QString::fromUtf8(m_path);
    // A stuck camera never gets round to making the image.
    const auto file = prepare && !stuck ? rebuildImage(path, state) : state.files().get(path);
    const bool fits = m_packetLength >= 1
                      && m_packetLength
                             <= static_cast<uint32_t>(SimVideoFrames::maxPayload(streamFormat));
    if (!file || !fits)
        return;
    m_file = *file;
    m_state = prepare ? Preparing : Sending;
    m_readyAtMs = state.clock().nowMs() + (prepare ? kPrepareMs : 0);
}

// The file at the path is a patch head, perhaps in an "lzma" upload file: the camera replaces
// it with an image of its flash in the layout the head describes.
std::optional<QByteArray> SimUpgradeDownload::rebuildImage(const QString& path,
                                                           SimCameraState& state)
{
    auto head = state.files().get(path);
    if (head && state.files().flags(path) == kCompressedUpload)
        head = SimLzma::decodeUploadFile(*head, static_cast<int>(SimFileStore::kMaxFileSize));
    QString problem = QStringLiteral("no patch head at %1").arg(path);
    const auto image = head ? state.flash().rebuild(*head, &problem) : std::nullopt;
    if (!image || !state.files().put(path, *image)) {
        qWarning() << "Simulated upgrade program cannot make an image:" << problem;
        return std::nullopt;
    }
    return image;
}

void SimUpgradeDownload::settle(SimCameraState& state, const SimFaults& faults)
{
    if (m_state == Preparing && !faults.transferStuck && state.clock().nowMs() >= m_readyAtMs)
        m_state = Sending;
}

uint32_t SimUpgradeDownload::packetCount() const
{
    if (m_packetLength == 0)
        return 0;
    return static_cast<uint32_t>((static_cast<uint64_t>(m_file.size()) + m_packetLength - 1)
                                 / m_packetLength);
}

void SimUpgradeDownload::stateRecord(uint8_t* record, SimCameraState& state,
                                     const SimFaults& faults)
{
    settle(state, faults);
    std::memset(record, 0, kRecordSize);
    record[0] = m_state;
    simPutLe32(record + 5, static_cast<uint32_t>(m_file.size()));
    simPutLe32(record + 9, m_offset);
    simPutLe32(record + 13, m_packetLength);
    const int pathLength = std::min<int>(m_path.size(), kRecordSize - kStatePath - 1);
    std::memcpy(record + kStatePath, m_path.constData(), static_cast<size_t>(pathLength));
}

QByteArray SimUpgradeDownload::videoFrame(int format, int streamFormat, SimCameraState& state,
                                          SimFaults& faults)
{
    settle(state, faults);
    const bool sameFormat = SimVideoFrames::isYuy2(format) == SimVideoFrames::isYuy2(streamFormat);
    if (m_state != Sending || !sameFormat || faults.transferStuck || m_next > packetCount())
        return SimVideoFrames::idle(format);
    uint32_t number = m_next;
    if (faults.packetSeq.take(number) && number < packetCount())
        ++number;  // the camera skips one packet
    m_next = number + 1;
    const uint64_t offset = uint64_t{number - 1} * m_packetLength;
    const int length = static_cast<int>(
        std::min<uint64_t>(m_packetLength, static_cast<uint64_t>(m_file.size()) - offset));
    return SimVideoFrames::packet(format, number, m_file.constData() + offset, length,
                                  faults.packetCrc.take(number));
}

}  // namespace vexa::pc::sim
