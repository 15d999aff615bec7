#pragma once

#include <QDateTime>
#include <QString>

namespace vexa::pc {

class UpgradeCamera;
class UpgradeSession;
class VideoPacketReceiver;

// Fetches the camera's packed log archive through its upgrade program and saves it in the
// application's log folder; the camera is then told to restart into its main system. Runs on
// the job's worker.
class LogExtraction
{
public:
    static constexpr const char* kRemoteArchive = "/log/vexa_log.tar.gz";

    LogExtraction(UpgradeSession& session, UpgradeCamera& camera, VideoPacketReceiver& receiver);

    // True when the archive was saved and the camera told to restart; `msg` then holds the
    // archive's path. On failure `msg` gets a user text only when the camera's video stream
    // is busy.
    bool extractLogFromDev(QString& msg);
    // Restarts the camera object ten times, then hands the listed camera back, opened and
    // initialised, and reports a failure to the dialog. A diagnostic nothing calls.
    bool test();

    // "yyyyMMdd_hhmmss_vexa_log_<serial>.tar.gz" for an export begun at `begun`.
    static QString archiveName(const QDateTime& begun, const QString& sn);

private:
    bool takeToUpgradeProgram();
    bool packLog(uint32_t& size);
    // Saves the archive of `size` bytes; `path` where.
    bool download(uint32_t size, QString& path);
    bool restartCamera();
    bool cleanUp();
    bool runsUpgradeProgram() const;

    UpgradeSession& m_session;
    UpgradeCamera& m_camera;
    VideoPacketReceiver& m_receiver;
};

}  // namespace vexa::pc
