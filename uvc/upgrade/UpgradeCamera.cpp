#include "uvc/upgrade/UpgradeCamera.h"

#include "comm/Util.h"
#include "platform/Capture.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgradeTimings.h"

#include <QDeadlineTimer>
#include <QDebug>

namespace vexa::pc {

namespace {

constexpr int kSecondMs = 1000;
constexpr int kReopenSettleMs = 1000;  // twice: before and after the "reopen device" line
// From the request to restart to the camera open again: its boot (a slow upgrade program takes
// well over ten seconds), the host's enumeration and udev's set-up on a busy machine.
constexpr int kBackDeadlineMs = 120000;
constexpr int kBackPollMs = 1000;
constexpr int kVersionReads = 3;
constexpr int kVersionRetryMs = 200;

}  // namespace

UpgradeCamera::UpgradeCamera(UpgradeSession& session, UvcDevices& list, DevicePtr orig,
                             StreamConnector connectStream)
    : m_session(session)
    , m_list(list)
    , m_orig(std::move(orig))
    , m_connectStream(std::move(connectStream))
    , m_cur(m_orig.data())
{
    m_orig->setDevMode(UvcDevice::DevModeUpgrade);
    m_locationId = m_orig->usbLocationId();
    const uint32_t formats = m_orig->captureFormats();
    qDebug() << "Supported stream formats:" << Qt::hex << formats;
    if (formats & platform::Capture::HasMotionJpeg1280x720)
        m_streamFormat = CaptureHooks::ImageFormatMjpeg;
    else if (formats & platform::Capture::HasYuy2_640x360)
        m_streamFormat = CaptureHooks::ImageFormatYuy2;
}

UpgradeCamera::~UpgradeCamera()
{
    handBackOrig();
}

std::optional<uint32_t> UpgradeCamera::programVersion()
{
    for (int read = 1; m_cur != nullptr; ++read) {
        const uint32_t version = m_cur->getUpgradeProgramVer();
        if (version != 0) {
            qDebug() << "Upgrade program version:" << Qt::hex << version;
            return version;
        }
        if (read == kVersionReads || !m_session.pause(kVersionRetryMs))
            break;
    }
    qCritical() << "Upgrade program version cannot be read";
    return std::nullopt;
}

bool UpgradeCamera::reopenWithDelay(int seconds, int steps)
{
    if (m_cur == nullptr) {
        qCritical() << "device cannot be null";
        return false;
    }
    const QDeadlineTimer backBy(UpgradeTimings::deadline(kBackDeadlineMs));
    m_cur->close();
    if (m_cur == m_orig.data())
        m_origClosed = true;
    qInfo() << "Close device and sleep" << seconds << "seconds";
    const int totalMs = seconds * kSecondMs;
    const int slices = steps >= 2 ? steps - 1 : seconds;
    const int sliceMs = steps >= 2 ? (totalMs + slices - 1) / slices : kSecondMs;
    for (int i = 0; i < slices; ++i) {
        if (!m_session.pause(sliceMs))
            return false;
        if (steps >= 2)
            m_session.raiseProgress();
    }
    qInfo() << "Sleep done and try to reopen device";
    releaseCur(false);
    if (!m_session.pause(kReopenSettleMs))
        return false;
    qInfo() << "reopen device";
    if (!m_session.pause(kReopenSettleMs) || !openAgain(backBy))
        return false;
    if (steps > 0)
        m_session.raiseProgress();
    return true;
}

bool UpgradeCamera::openAgain(const QDeadlineTimer& backBy)
{
    std::unique_ptr<UvcDevice> device = m_list.uvcDeviceWithLocationId(m_locationId);
    while (!device) {
        if (backBy.hasExpired()) {
            qCritical() << "new UvcDevice failed";
            return false;
        }
        if (!m_session.pause(kBackPollMs))
            return false;
        device = m_list.uvcDeviceWithLocationId(m_locationId);
    }
    takeOwn(std::move(device));
    return true;
}

void UpgradeCamera::takeOwn(std::unique_ptr<UvcDevice> device)
{
    DeviceIdentity identity = device->identity();
    identity.devInfo = m_orig->devInfo();
    device->setIdentity(identity);
    device->setDevMode(UvcDevice::DevModeUpgrade);
    m_connectStream(*device);
    m_own = std::move(device);
    m_cur = m_own.get();
}

bool UpgradeCamera::streamActivate()
{
    // Frames reach the job only through this connection; a camera object the job did not
    // reopen (one found in its upgrade program at the start) needs it as well.
    m_connectStream(*m_cur);
    if (m_cur->streamActivate(m_streamFormat))
        return true;
    qCritical() << "stream Active failed";
    streamDeactivate();
    return false;
}

void UpgradeCamera::streamDeactivate()
{
    if (m_cur != nullptr)
        m_cur->streamDeactivate();
}

void UpgradeCamera::releaseCur(bool releaseCapture)
{
    if (releaseCapture && m_cur != nullptr)
        m_cur->deinitAvCapture();
    // Deleting the object stops its device thread and detaches it from the capture.
    m_own.reset();
    m_cur = nullptr;
}

void UpgradeCamera::handBackOrig()
{
    m_orig->setDevMode(UvcDevice::DevModeUvc);
}

bool UpgradeCamera::origStillListed() const
{
    return m_list.getDevBySn(m_session.sn()) == m_orig;
}

void UpgradeCamera::settleOrig()
{
    if (!m_list.uvcDeviceExisted(m_locationId)) {
        qDebug() << "Start to remove device";
        m_list.deleteDeviceByLocationId(m_locationId);
    } else if (m_origClosed) {
        // Hot-plug left the camera alone while it upgraded, so nothing else replaces the
        // closed object; a next job would find it dead.
        qInfo() << "Camera object closed by the job, listing the camera again";
        m_list.relistByLocationId(m_locationId);
    }
}

bool UpgradeCamera::awaitBackInMainSystem(uint32_t version, int nominalMs)
{
    const QDeadlineTimer backBy(UpgradeTimings::deadline(nominalMs));
    const auto isBack = [this, version] {
        const DevicePtr now = m_list.getDevBySn(m_session.sn());
        return now && now != m_orig && now->sysType() == UvcDevice::DevMainSys
               && Util::verStrToUint(now->fwVersion()) == version;
    };
    while (!isBack()) {
        if (backBy.hasExpired() || !m_session.pause(kBackPollMs))
            return false;
    }
    qInfo() << "Camera back in its main system at" << Util::verUintToStr(version);
    return true;
}

}  // namespace vexa::pc
