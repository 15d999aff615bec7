#include "uvc/upgrade/UpgradeProcedure.h"

#include "comm/Util.h"
#include "package/FirmwareManager.h"
#include "package/FirmwarePackage.h"
#include "package/PackageNaming.h"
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

int UpgradeProcedure::checkPackage()
{
    FirmwareManager& store = FirmwareManager::get(QJsonObject());
    const QString name = store.getLocalLatestFwName();
    if (name.isEmpty()) {
        qCritical() << "Cannot find valid firmware";
        return ErrorBeforeRestart;
    }
    const QString path = store.fwDir + name;
    m_package = std::make_unique<FirmwarePackage>(path, FirmwarePackage::PkgTypeFull);
    m_package->setCancelFlag(m_session.cancelFlag());
    if (!m_package->verifyFirmware()) {
        qCritical() << "firmware check " << path << "failed";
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

// The reduced package beside the full one, made when missing; a stored one that fails its
// check is made again once, a freshly made one that fails ends the upgrade.
int UpgradeProcedure::prepareUgsys()
{
    const QString path = QFileInfo(m_package->pkgPath).path() + QLatin1Char('/')
                         + QLatin1String(PackageNaming::kUgsysPrefix)
                         + PackageNaming::fileNameOf(m_package->pkgPath);
    for (;;) {
        const bool fresh = !QFile::exists(path);
        if (fresh && !m_package->generateUgsysFwPackage()) {
            qCritical() << "generateUgsysFwPackage failed";
            return ErrorBeforeRestart;
        }
        m_ugsys = std::make_unique<FirmwarePackage>(path, FirmwarePackage::PkgTypeUgsys);
        m_ugsys->setCancelFlag(m_session.cancelFlag());
        if (m_ugsys->verifyFirmware())
            return Upgraded;
        if (m_session.cancelled())
            return ErrorBeforeRestart;
        qCritical() << "firmware check " << path;
        m_ugsys.reset();
        QFile::remove(path);
        if (fresh)
            return ErrorBeforeRestart;
    }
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
    const QString ugfs = UpgradeSession::firmwareDir() + QLatin1String(kUgfsFile);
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
    SystemUpdate update(m_session, m_camera, m_receiver);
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
            const QString path = m_ugsys->pkgPath;
            m_ugsys.reset();
            QFile::remove(path);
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
    const QString ugsysPath = m_ugsys->pkgPath;
    m_ugsys.reset();
    QFile::remove(ugsysPath);
    qInfo() << "Enter upgrade system, progress:" << m_session.progress();
    if (m_startSysType == UvcDevice::DevUgSys) {
        if (!m_camera.reopenWithDelay(2, -1)) {
            qCritical() << "reopenWithDelay failed";
            m_session.pause(kCommandPauseMs);
            return UpdateFailed;
        }
        m_session.setProgress(kProgressUpgradeSystemCurrent);
    }
    if (!SystemUpdate(m_session, m_camera, m_receiver).updateSysForNewDev(*m_package)) {
        qCritical() << "Update main system failed";
        return UpdateFailed;
    }
    m_camera.cur()->setSysType(UvcDevice::DevMainSys);
    qInfo() << "Upgrade done, progress:" << m_session.progress();
    m_session.setProgress(kProgressDone);
    const QString packagePath = m_package->pkgPath;
    m_package.reset();
    QFile::remove(packagePath);
    return Upgraded;
}

}  // namespace vexa::pc
