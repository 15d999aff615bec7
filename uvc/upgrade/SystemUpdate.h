#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace vexa::pc {

class FirmwarePackage;
class UpgradeCamera;
class UpgradeCommands;
class UpgradeSession;
class VideoPacketReceiver;

// Brings one of the camera's two systems up to a package while the camera runs its upgrade
// program: the upgrade system from the reduced "Ugsys_" package, the main system from the full
// package. The patch path uploads the package's patch head, takes back the image of the
// camera's flash the camera rebuilds from it, uploads the "bspt" patch list between the two
// and has the camera patch and install; the direct path (old upgrade programs) uploads the
// reduced package whole. Both end when the camera leaves its upgrade program. Runs on the
// job's worker.
class SystemUpdate
{
public:
    // The work files are made in `workDir` (ending with "/"), a folder of this job's own.
    SystemUpdate(UpgradeSession& session, UpgradeCamera& camera, VideoPacketReceiver& receiver,
                 const QString& workDir);

    bool updateSysForNewDev(FirmwarePackage& pkg);
    bool updateUpgradeSystemDirectly(FirmwarePackage& pkg);

    // The oldest upgrade program that can send downloads in YUY2.
    static constexpr uint32_t kYuy2DownloadVersion = 0x01011901;

private:
    bool sendPatchHead(FirmwarePackage& pkg, QList<uint32_t>& bounds);
    bool supportsStreamFormat();
    bool fetchImage(FirmwarePackage& pkg);
    bool sendPatchList(FirmwarePackage& pkg, const QList<uint32_t>& bounds);
    bool applyPatch();
    bool install(FirmwarePackage& pkg, bool freeCaches);
    bool rename(FirmwarePackage& pkg);
    bool awaitProgramExit(int roundMs, int progressCap);
    bool programStillRuns(UpgradeCommands& commands);
    bool confirmInstalled(const FirmwarePackage& pkg);
    bool reopenUpgradeProgram(int seconds);
    bool isUgsys(const FirmwarePackage& pkg) const;

    UpgradeSession& m_session;
    UpgradeCamera& m_camera;
    VideoPacketReceiver& m_receiver;
    const QString m_dir;
};

}  // namespace vexa::pc
