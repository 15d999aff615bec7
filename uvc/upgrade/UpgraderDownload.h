#pragma once

#include "uvc/upgrade/UpgraderRecords.h"

#include <QString>

#include <cstdint>

namespace vexa::pc {

class UpgradeCamera;
class UpgradeSession;
class VideoPacketReceiver;
struct UpgradeFileDownloadState;

// One file download from the camera's upgrade program: the request on selector 4, the wait
// while the camera makes the file, the packets received through the video stream (with resume
// requests for a packet that went missing), the finish request and the file written once the
// camera confirmed the end. Runs on the job's worker; the packets arrive on the GUI thread.
class UpgraderDownload
{
public:
    UpgraderDownload(UpgradeSession& session, UpgradeCamera& camera, VideoPacketReceiver& receiver);

    // `expectedLen` 0 skips the camera's length check; `generate` has the camera make the file
    // first. Raises the progress by 2 on the way.
    bool run(const QString& remotePath, const QString& localPath, uint32_t expectedLen,
             bool generate);

private:
    bool request(uint8_t command, uint32_t offset, const char* failure);
    bool readState(UpgradeFileDownloadState& state);
    bool acceptStart(const UpgradeFileDownloadState& state) const;
    bool awaitFile(UpgradeFileDownloadState& state);
    bool receive();
    bool receivePass(uint32_t& lastDone);
    bool finish();
    bool save(const QString& localPath);

    UpgradeSession& m_session;
    UpgradeCamera& m_camera;
    VideoPacketReceiver& m_receiver;
    UpgraderRecords::DownloadRequest m_request;
};

}  // namespace vexa::pc
