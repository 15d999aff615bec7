#include "uvc/upgrade/UpgradeProcedure.h"

#include "comm/Util.h"
#include "package/FirmwareManager.h"
#include "package/FirmwarePackage.h"
#include "package/PackageNaming.h"
#include "package/StoreWorkFolder.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/upgrade/OldCameraUpdate.h"
#include "uvc/upgrade/ShellCommandFrames.h"
#include "uvc/upgrade/SystemUpdate.h"
#include "uvc/upgrade/UpgradeCamera.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgradeTexts.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace vexa::pc {

namespace {

constexpr int kCommandPauseMs = 100;
constexpr int kUpgradeRequests = 3;
constexpr int kAfterRestartMs = 1000;
constexpr int kProgressUgsysReady = 1;
constexpr int kProgressUpgradeSystemCurrent = 27;
constexpr int kProgressDone = 99;
const char* const kUgfsFile = "ugfs.bin";

}  // namespace

UpgradeProcedure::UpgradeProcedure(UpgradeSession& session, UpgradeCamera& camera,
                                   VideoPacketReceiver& receiver)
    : m_session(session)
    , m_camera(camera)
    , m_receiver(receiver)
{
}

UpgradeProcedure::~UpgradeProcedure() = default;

bool UpgradeProcedure::isOldPlatform(const QString& platform)
{
    return platform == QLatin1String("Hi3516DV300") || platform == QLatin1String("Hi3516CV500");
}

int UpgradeProcedure::doUpgrade()
{
    m_session.report(0, UpgradeTexts::startWarning());
    int result = checkPackage();
    if (result == Upgraded && isOldCamera())
        result = checkOldCameraHelper();
    if (result == Upgraded)
        result = prepareUgsys();
    if (result == Upgraded)
        result = prepareWorkFolder();
    if (result != Upgraded)
        return result;
    m_session.setProgress(kProgressUgsysReady);

    UvcDevice& device = *m_camera.cur();
    m_startSysType = device.sysType();
    if (m_startSysType == UvcDevice::DevMainSys) {
        if (!ShellCommandFrames::send(device, ShellCommandFrames::indicateUpgrade()))
            m_session.pause(kCommandPauseMs);
    } else if (m_startSysType != UvcDevice::DevUgSys) {
        qCritical() << "Unknown device system type";
        return ErrorBeforeRestart;
    }
    result = isOldCamera() ? updateOldCamera() : enterUpgradeProgram();
    if (result != Upgraded)
        return result;
    return updateMainSystem();
}

// The newest stored package that verifies: one that fails is logged and the next older one
// is tried, so that a damaged file or a folder under a newer name stops no upgrade.
int UpgradeProcedure::checkPackage()
{
    const QString dir = FirmwareManager::storeDir();
    const QStringList names = FirmwareManager::packagesNewestFirst(
        dir, FirmwareManager::prefixOf(QJsonObject()));
    for (const QString& name : names) {
        if (m_session.cancelled() || takePackage(dir + name))
            break;
    }
    if (!m_package) {
        qCritical() << "Cannot find valid firmware";
        return ErrorBeforeRestart;
    }
    const UvcDevice& device = *m_camera.cur();
    const qint8 pkgSoc = m_package->pkgHeader.socVersion;
    if (pkgSoc != 0 && uint8_t(pkgSoc) != uint8_t(device.socVer() & 0xFF)) {
        qCritical() << "firmware soc version mismatch" << pkgSoc << device.socVer();
        return ErrorBeforeRestart;
    }
    m_platform = device.devInfo().value(QStringLiteral("platform")).toString();
    if (isOldPlatform(m_platform) && m_package->pkgHeader.version <= kOldFirmware) {
        qCritical() << "Upgrade package is too old";
        return PackageTooOld;
    }
    return Upgraded;
}

// Held before it is opened: no other job's end removes it between the check and the use.
bool UpgradeProcedure::takePackage(const QString& path)
{
    PackageClaims::Claim claim(path);
    auto package = std::make_unique<FirmwarePackage>(path, FirmwarePackage::PkgTypeFull);
    package->setCancelFlag(m_session.cancelFlag());
    if (!package->verifyFirmware()) {
        qCritical() << "firmware check " << path << "failed";
        if (!m_session.cancelled())
            qWarning() << "Package skipped:" << path;
        return false;
    }
    m_packageClaim = std::move(claim);
    m_package = std::move(package);
    return true;
}

// The reduced package beside the full one: a stored one is taken when it verifies, else it
// is made (replacing a damaged one in one step); a freshly made one that fails ends the
// upgrade and is removed.
int UpgradeProcedure::prepareUgsys()
{
    const QString path = QFileInfo(m_package->pkgPath).path() + QLatin1Char('/')
                         + QLatin1String(PackageNaming::kUgsysPrefix)
                         + PackageNaming::fileNameOf(m_package->pkgPath);
    m_ugsysClaim = PackageClaims::Claim(path);
    if (QFileInfo(path).isFile() && takeUgsys(path))
        return Upgraded;
    if (m_session.cancelled())
        return ErrorBeforeRestart;
    if (!m_package->generateUgsysFwPackage()) {
        qCritical() << "generateUgsysFwPackage failed";
        return ErrorBeforeRestart;
    }
    if (takeUgsys(path))
        return Upgraded;
    if (!m_session.cancelled())
        retire(m_ugsys, m_ugsysClaim);
    return ErrorBeforeRestart;
}

bool UpgradeProcedure::takeUgsys(const QString& path)
{
    m_ugsys = std::make_unique<FirmwarePackage>(path, FirmwarePackage::PkgTypeUgsys);
    m_ugsys->setCancelFlag(m_session.cancelFlag());
    if (m_ugsys->verifyFirmware())
        return true;
    qCritical() << "firmware check " << path;
    m_ugsys.reset();
    return false;
}

// The job's own folder for its work files, and the space they take, before the camera is
// asked to change anything.
int UpgradeProcedure::prepareWorkFolder()
{
    // The work folder lies inside the store, on the same file system.
    const QString store = FirmwareManager::storeDir();
    m_shortfall = UpgradeSpace::check(m_package->pkgHeader.totalSize, store);
    if (m_shortfall.missing()) {
        qCritical() << "Not enough disk space for the upgrade:" << m_shortfall.needed
                    << "bytes needed," << m_shortfall.available << "free in" << store;
        return NoSpace;
    }
    m_work = std::make_unique<StoreWorkFolder>(store, QStringLiteral("upgrade"));
    return m_work->isValid() ? Upgraded : ErrorBeforeRestart;
}

// The job is done with the package: it leaves the store once no other job needs it.
void UpgradeProcedure::retire(std::unique_ptr<FirmwarePackage>& package,
                              PackageClaims::Claim& claim)
{
    const QString path = claim.path();
    package.reset();
    claim.release();
    PackageClaims::remove(path);
}

// An old camera needs the helper only while it runs its old main system. One found in an
// upgrade program has one that works, the helper's own after an attempt that failed later (it
// still reports the old version): it is upgraded from there like any camera in that program.
bool UpgradeProcedure::isOldCamera() const
{
    const UvcDevice& device = *m_camera.cur();
    return isOldPlatform(m_platform) && device.sysType() == UvcDevice::DevMainSys
           && Util::verStrToUint(device.fwVersion()) <= kOldFirmware;
}

// Everything the old cameras' path sends is known before it starts: refused here, not after
// minutes of sending.
int UpgradeProcedure::checkOldCameraHelper() const
{
    switch (OldCameraUpdate::checkHelper()) {
    case OldCameraUpdate::HelperCheck::Ready:
        return Upgraded;
    case OldCameraUpdate::HelperCheck::Missing:
        return HelperMissing;
    case OldCameraUpdate::HelperCheck::TooLarge:
        break;
    }
    return ErrorBeforeRestart;
}

int UpgradeProcedure::updateOldCamera()
{
    const QString ugfs = m_work->path() + QLatin1String(kUgfsFile);
    const bool updated = m_ugsys->extractUpdaterfs(ugfs)
                         && OldCameraUpdate(m_session, m_camera).updateUgSysForOldDev(ugfs);
    QFile::remove(ugfs);
    if (!updated) {
        qCritical() << "Update ug_sys failed";
        return UpdateFailed;
    }
    return Upgraded;
}

int UpgradeProcedure::enterUpgradeProgram()
{
    if (m_startSysType == UvcDevice::DevMainSys) {
        bool asked = false;
        for (int attempt = 0; attempt < kUpgradeRequests && !asked; ++attempt) {
            asked = m_camera.cur()->reqDevUpgrade() == 0;
            m_session.pause(kCommandPauseMs);
        }
        if (!asked) {
            qDebug() << "reqDevUpgrade failed";
            return ErrorBeforeRestart;
        }
        if (!m_camera.reopenWithDelay(7, 5)) {
            qCritical() << "reopenWithDelay failed";
            m_session.pause(kCommandPauseMs);
            return UpdateFailed;
        }
        if (!m_session.pause(kAfterRestartMs))
            return UpdateFailed;
    }
    return updateUpgradeSystem();
}

int UpgradeProcedure::updateUpgradeSystem()
{
    SystemUpdate update(m_session, m_camera, m_receiver, m_work->path());
    bool direct = false;
    if (m_camera.streamFormat() != CaptureHooks::ImageFormatMjpeg) {
        // A version that cannot be read says nothing about the program: it is no reason to
        // send the whole upgrade system.
        const std::optional<uint32_t> version = m_camera.programVersion();
        if (!version) {
            qCritical() << "Update upgrade system failed";
            return UpdateFailed;
        }
        direct = *version <= kLastDirectProgram;
    }
    if (direct) {
        if (!update.updateUpgradeSystemDirectly(*m_ugsys)) {
            qCritical() << "Update ug_sys failed";
            retire(m_ugsys, m_ugsysClaim);
            return UpdateFailed;
        }
    } else if (!update.updateSysForNewDev(*m_ugsys)) {
        qCritical() << "Update upgrade system failed";
        return UpdateFailed;
    }
    return Upgraded;
}

int UpgradeProcedure::updateMainSystem()
{
    m_session.setProgress(kProgressUpgradeSystemCurrent);
    retire(m_ugsys, m_ugsysClaim);
    qInfo() << "Enter upgrade system, progress:" << m_session.progress();
    if (m_startSysType == UvcDevice::DevUgSys) {
        if (!m_camera.reopenWithDelay(2, -1)) {
            qCritical() << "reopenWithDelay failed";
            m_session.pause(kCommandPauseMs);
            return UpdateFailed;
        }
        m_session.setProgress(kProgressUpgradeSystemCurrent);
    }
    if (!SystemUpdate(m_session, m_camera, m_receiver, m_work->path())
             .updateSysForNewDev(*m_package)) {
        qCritical() << "Update main system failed";
        return UpdateFailed;
    }
    m_camera.cur()->setSysType(UvcDevice::DevMainSys);
    qInfo() << "Upgrade done, progress:" << m_session.progress();
    m_session.setProgress(kProgressDone);
    retire(m_package, m_packageClaim);
    return Upgraded;
}

}  // namespace vexa::pc
