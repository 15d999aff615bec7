#pragma once

#include "package/PackageClaims.h"
#include "uvc/upgrade/UpgradeSpace.h"

#include <QString>

#include <memory>

namespace vexa::pc {

class FirmwarePackage;
class StoreWorkFolder;
class UpgradeCamera;
class UpgradeSession;
class VideoPacketReceiver;

// Upgrades a camera from the newest package of the local firmware store that verifies: the
// package and its reduced "Ugsys_" twin are checked, the space for the work files is checked,
// the camera is brought into its upgrade program (old cameras get an upgrade system first),
// the upgrade system is brought up to date and then the main system. The job's files are made
// in a work folder of its own, and the package and its twin are held (PackageClaims) so that
// another job's end cannot take them away. Runs on the job's worker.
class UpgradeProcedure
{
public:
    enum Result : int {
        Upgraded = 0,
        ErrorBeforeRestart = -1,  // missing or bad package, wrong camera, no restart
        PackageTooOld = -2,
        UpdateFailed = -3,   // the camera had been asked to change
        HelperMissing = -4,  // an old camera, and no helper program to send it
        NoSpace = -5,        // too little disk space for the work files; nothing was asked
    };

    // Packed 1.0.2.6: cameras on the old platforms up to it lack a usable upgrade program.
    static constexpr uint32_t kOldFirmware = 16777734;
    // Upgrade programs up to 1.1.25.0 take the upgrade system only as a whole file.
    static constexpr uint32_t kLastDirectProgram = 0x01011900;

    UpgradeProcedure(UpgradeSession& session, UpgradeCamera& camera, VideoPacketReceiver& receiver);
    ~UpgradeProcedure();

    int doUpgrade();
    // After NoSpace: what the work files needed and what there was.
    const UpgradeSpace::Shortfall& shortfall() const { return m_shortfall; }

    // "Hi3516DV300" and "Hi3516CV500", the platforms of the oldest cameras.
    static bool isOldPlatform(const QString& platform);

private:
    int checkPackage();
    bool takePackage(const QString& path);
    int prepareUgsys();
    bool takeUgsys(const QString& path);
    int prepareWorkFolder();
    void retire(std::unique_ptr<FirmwarePackage>& package, PackageClaims::Claim& claim);
    int enterUpgradeProgram();
    int updateUpgradeSystem();
    int updateMainSystem();
    bool isOldCamera() const;
    int checkOldCameraHelper() const;
    int updateOldCamera();

    UpgradeSession& m_session;
    UpgradeCamera& m_camera;
    VideoPacketReceiver& m_receiver;
    QString m_platform;
    int m_startSysType = 0;
    UpgradeSpace::Shortfall m_shortfall;
    // Declared before the packages: a file is let go of only after it has been closed.
    PackageClaims::Claim m_packageClaim;
    PackageClaims::Claim m_ugsysClaim;
    std::unique_ptr<FirmwarePackage> m_package;
    std::unique_ptr<FirmwarePackage> m_ugsys;
    std::unique_ptr<StoreWorkFolder> m_work;
};

}  // namespace vexa::pc
