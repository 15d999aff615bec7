#include "uvc/device/UvcDevice.h"

#include "uvc/transport/XuSelectors.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMutexLocker>

#include <mutex>

namespace vexa::pc {

namespace {

constexpr int kPassMs = 20;
constexpr int kUpgradePassMs = 1000;
constexpr int kStatusEveryPasses = 100;
constexpr int kStopWaitMs = 1500;

void registerMetaTypesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerCameraStatusMetaType();
        platform::registerUsbDeviceRefMetaType();
    });
}

}  // namespace

UvcDevice::UvcDevice(const platform::UsbDeviceRef& device, DevMode mode, QObject* parent)
    : QThread(parent)
    , DeviceState(device, mode)
    , StandardControlAccess(static_cast<DeviceChannel&>(*this))
    , IdentityCommands(static_cast<DeviceChannel&>(*this))
    , FileTransfer(static_cast<DeviceChannel&>(*this),
                   {[this](int result) { emit fileUploadProgress(result); },
                    [this](uint type, int result) { emit fileDownloadDone(type, result); },
                    [this] { return !m_running; }})
    , UpgradeProgramSelectors(static_cast<DeviceChannel&>(*this))
    , CaptureHooks([this] { return getLocationId(); },
                   [this](QByteArray data) { emit streamVideoData(data); })
    , AiGimbalCommands(static_cast<DeviceChannel&>(*this))
    , XuSwitchCommands(static_cast<DeviceChannel&>(*this))
    , PresetCommands(static_cast<DeviceChannel&>(*this))
    , ZoomCommands(static_cast<DeviceChannel&>(*this))
    , CameraSettingItems(static_cast<DeviceChannel&>(*this))
    , CameraSettingCommands(static_cast<DeviceChannel&>(*this))
    , StandardControls(static_cast<DeviceChannel&>(*this))
    , PanTiltControls(static_cast<DeviceChannel&>(*this))
    , UpgradeRequests(static_cast<DeviceChannel&>(*this))
    , m_msg(nullptr)
    , m_queue(m_transport, m_msg, *this)
{
    registerMetaTypesOnce();
    setObjectName(QStringLiteral("UvcDevice"));
    qDebug() << "location_id =" << Qt::hex << usbLocationId();
    qDebug() << "vendor_id =" << Qt::hex << idVendor();
    qDebug() << "product_id =" << Qt::hex << idProduct();
}

UvcDevice::~UvcDevice()
{
    // No captured frame may reach a half-destroyed camera.
    detachFromCapture();
    setDevInited(false);
    close();
}

int UvcDevice::open()
{
    if (devMode() == DevModeNet)
        return 0;
    if (!m_transport.open(usbDevice()))
        return -1;
    m_queue.accept();
    m_running = true;
    start();
    return 0;
}

void UvcDevice::close()
{
    m_running = false;
    // Blocked senders learn first that the camera is going, then the thread stops.
    m_queue.shutDown();
    stopThread();
    if (devMode() != DevModeNet)
        m_transport.close();
}

void UvcDevice::stopThread()
{
    {
        QMutexLocker locker(&m_sleepMutex);
        m_wake.wakeAll();
    }
    if (!isRunning() || QThread::currentThread() == this)
        return;
    if (!wait(QDeadlineTimer(kStopWaitMs))) {
        // A transfer is still running; it ends by its own time-out and the loop then exits.
        qWarning() << "Device thread still busy after" << kStopWaitMs << "ms, waiting for it";
        wait();
    }
}

void UvcDevice::sleepUnlessStopped(int ms)
{
    QMutexLocker locker(&m_sleepMutex);
    if (m_running)
        m_wake.wait(&m_sleepMutex, QDeadlineTimer(ms));
}

QString UvcDevice::getLocationId() const
{
    return QString::asprintf("0x%x%04x%04x", unsigned(usbLocationId()), unsigned(idVendor()),
                             unsigned(idProduct()));
}

void UvcDevice::run()
{
    if (devMode() == DevModeNet) {
        qCritical() << "Net mode not supported";
        return;
    }
    while (m_running) {
        if (devMode() == DevModeUpgrade) {
            // The upgrader owns the camera: no I/O at all, queued frames wait.
            sleepUnlessStopped(kUpgradePassMs);
            continue;
        }
        sleepUnlessStopped(kPassMs);
        if (!m_running || devMode() == DevModeUpgrade)
            continue;
        servePendingTransfer();
        m_queue.pollReply();
        m_queue.writeNext();
        pollStatus();
    }
}

void UvcDevice::pollStatus()
{
    if (sysType() != DevMainSys || devMode() != DevModeUvc)
        return;
    if (fetchAndAddStatusPollCount() < kStatusEveryPasses - 1)
        return;
    setStatusPollCount(0);
    CameraStatus status;
    if (!getCameraStatus(status))
        return;
    // A camera that stopped answering, and whose status reads again, is asked once a period
    // whether it answers its requests too; that reply, as any reply, marks it responding.
    if (!responding())
        cameraGetDevRunStatus(nullptr, {}, nullptr, GetNonBlock);
    if (statusUpdateEnabled())
        emit devStateUpdate(status);
}

bool UvcDevice::getCameraStatus(CameraStatus& out)
{
    if (!checkGuards(GuardNotNet | GuardMainSys, Q_FUNC_INFO))
        return false;
    CameraStatus status;
    const int got = m_transport.getDataByTypeLengthSelectorUnitId(
        status.bytes, static_cast<int>(platform::UvcRequest::GetCur), CameraStatus::kCameraBytes,
        XuSelector::kMainSettingItem, m_transport.xuUnitId());
    if (got != CameraStatus::kCameraBytes) {
        // Said once: a camera that stopped answering would have it said every status period.
        if (responding())
            qCritical() << "Invalid ret_val =" << got;
        else
            qDebug() << "Invalid ret_val =" << got;
        markResponding(false);
        return false;
    }
    out = status;
    if (status != lastCameraStatus())
        storeLastCameraStatus(status);
    return true;
}

UvcDevice::ErrorType UvcDevice::sendMsgSync(FrmPacket& pkt, QByteArray& reply)
{
    return m_queue.sendSync(pkt, reply);
}

UvcDevice::ErrorType UvcDevice::sendMsgSyncNonBlock(FrmPacket& pkt, QSharedPointer<QString> slot,
                                                    QObject* receiver)
{
    return m_queue.sendSyncNonBlock(pkt, std::move(slot), receiver);
}

UvcDevice::ErrorType UvcDevice::sendMsgAsync(FrmPacket& pkt, bool needReply)
{
    return m_queue.sendAsync(pkt, needReply);
}

UvcDevice::ErrorType UvcDevice::sendMsgAsyncDirectly(FrmPacket& pkt)
{
    return m_queue.sendDirect(pkt);
}

int UvcDevice::setDataWithLengthSelectorUnitId(const uint8_t* data, int length, int selector,
                                               int unitId)
{
    return m_transport.setDataWithLengthSelectorUnitId(data, length, selector, unitId);
}

int UvcDevice::getDataByTypeLengthSelectorUnitId(uint8_t* data, int request, int length,
                                                 int selector, int unitId)
{
    return m_transport.getDataByTypeLengthSelectorUnitId(data, request, length, selector, unitId);
}

}  // namespace vexa::pc
