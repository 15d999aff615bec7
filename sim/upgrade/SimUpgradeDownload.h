#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

class SimCameraState;
struct SimFaults;

// The upgrade program's file download: requested on extension-unit selector 4, sent as packets
// in the frames of the video stream (SimVideoFrames), one packet a frame. Records (60 bytes,
// little-endian):
//   request  SET [command][offset u32][expected length u32][packet length u32][path,
//   NUL-terminated]
//            command 0 start, 3 resume from packet `offset`, 2 finish, 5 start once the camera
//            has replaced the patch head at the path with an image of its flash (SimFlash)
//   state    GET [state][4 bytes 0][file length u32][offset u32][packet length u32][path,
//   NUL-terminated]
//            state 0 nothing to send, 7 making the file, 1 sending, 2 finished
// Packets go out only in frames of the format the host chose for downloads and only while the
// stream runs. Not thread-safe: the owning camera serialises access.
class SimUpgradeDownload
{
public:
    enum State : uint8_t { Idle = 0, Sending = 1, Finished = 2, Preparing = 7 };
    // How long the camera takes to make a file it is asked to make, in camera time.
    static constexpr double kPrepareMs = 1500;

    // 60, or -1 when the camera stalls (an unknown command, a path without its NUL).
    int request(const uint8_t* record, SimCameraState& state, int streamFormat, SimFaults& faults);
    void stateRecord(uint8_t* record, SimCameraState& state, const SimFaults& faults);
    // The next frame of `format`: a packet while sending in the download format, else grey.
    QByteArray videoFrame(int format, int streamFormat, SimCameraState& state, SimFaults& faults);
    void reset() { *this = SimUpgradeDownload(); }

private:
    void start(const uint8_t* record, SimCameraState& state, int streamFormat, bool prepare,
               bool stuck);
    // A file being made is ready once its time has passed.
    void settle(SimCameraState& state, const SimFaults& faults);
    static std::optional<QByteArray> rebuildImage(const QString& path, SimCameraState& state);
    uint32_t packetCount() const;

    State m_state = Idle;
    QByteArray m_path;
    QByteArray m_file;
    uint32_t m_packetLength = 0;
    uint32_t m_offset = 0;
    uint32_t m_next = 1;
    double m_readyAtMs = 0;
};

}  // namespace vexa::pc::sim
