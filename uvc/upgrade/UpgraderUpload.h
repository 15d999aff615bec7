#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>

namespace vexa::pc {

class UpgradeCamera;
class UpgradeSession;
struct UpgradeFileUpState;

// One file upload to the camera's upgrade program: the upload state reset (command 8), the
// start record on selector 1, 52-byte packets on selector 6 with a state read every 1000
// packets, then the completion check, which resends the first packet the camera misses until
// it reports the file complete. Runs on the job's worker.
class UpgraderUpload
{
public:
    UpgraderUpload(UpgradeSession& session, UpgradeCamera& camera);

    // `compressed` marks an "lzma" upload file; `steps` > 0 spreads that many progress
    // increments over the packets.
    bool run(const QString& localPath, const QString& remotePath, bool compressed, int steps);

private:
    bool load(const QString& localPath);
    bool begin(const QString& localPath, const QString& remotePath, bool compressed);
    bool sendAll(int steps);
    bool periodicState();
    bool confirm(const QString& localPath);
    bool readState(UpgradeFileUpState& state);
    bool writePacket(uint32_t seq);
    bool tooManyErrors(int errors, int limit) const;

    UpgradeSession& m_session;
    UpgradeCamera& m_camera;
    QByteArray m_data;
    uint32_t m_packets = 0;
    uint32_t m_nextSeq = 1;   // the first packet not sent yet
    uint32_t m_prevDone = 0;  // done_seq of the last state read
    uint8_t m_lastState = 0;
    int m_errors = 0;
    QElapsedTimer m_doneMoved;  // since done_seq last moved (or was last read)
    long m_startTick = 0;
};

}  // namespace vexa::pc
