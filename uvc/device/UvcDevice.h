#pragma once

#include "platform/UsbDeviceRef.h"
#include "uvc/commands/AiGimbalCommands.h"
#include "uvc/commands/CameraSettingCommands.h"
#include "uvc/commands/CameraSettingItems.h"
#include "uvc/commands/IdentityCommands.h"
#include "uvc/commands/PanTiltControls.h"
#include "uvc/commands/PresetCommands.h"
#include "uvc/commands/StandardControlAccess.h"
#include "uvc/commands/StandardControls.h"
#include "uvc/commands/UpgradeRequests.h"
#include "uvc/commands/XuSwitchCommands.h"
#include "uvc/commands/ZoomCommands.h"
#include "uvc/device/CameraStatus.h"
#include "uvc/device/DeviceState.h"
#include "uvc/transfer/CaptureHooks.h"
#include "uvc/transfer/FileTransfer.h"
#include "uvc/transfer/UpgradeProgramSelectors.h"
#include "uvc/transport/DeviceChannel.h"
#include "uvc/transport/ProtocolMsg.h"
#include "uvc/transport/RequestQueue.h"
#include "uvc/transport/UvcTransport.h"

#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

namespace vexa::pc {

// One connected camera: its video-control interface, its identity and cached state, its queue
// of request frames and the device thread that writes them, polls their replies and reads the
// camera status every 100 passes.
//
// The camera list creates it (without parent) on the list's thread and hands it out as
// QSharedPointer; any thread may call its methods. The shared state (DeviceState) is safe to
// read from every thread. Command groups are inherited, each reaching the camera only through
// the DeviceChannel this object implements.
class UvcDevice : public QThread,
                  public DeviceState,
                  public DeviceChannel,
                  public StandardControlAccess,
                  public IdentityCommands,
                  public FileTransfer,
                  public UpgradeProgramSelectors,
                  public CaptureHooks,
                  public AiGimbalCommands,
                  public XuSwitchCommands,
                  public PresetCommands,
                  public ZoomCommands,
                  public CameraSettingItems,
                  public CameraSettingCommands,
                  public StandardControls,
                  public PanTiltControls,
                  public UpgradeRequests
{
    Q_OBJECT

public:
    using FrmPacket = ProtocolMsg::FrmPacket;
    using ErrorType = UvcDeviceTypes::ErrorType;
    using DevMode = UvcDeviceTypes::DevMode;

    UvcDevice(const platform::UsbDeviceRef& device, DevMode mode, QObject* parent = nullptr);
    ~UvcDevice() override;

    // Opens the video-control interface, reads the unit ids and starts the device thread.
    // 0 on success (at once in network mode), -1 on any failure.
    int open();
    // Stops the device thread cooperatively, wakes blocked senders with a failure and releases
    // the interface. A transfer still running on another thread completes on its own reference.
    void close();

    // "0x" + location id (hex, unpadded) + vendor id + product id (four hex digits each): the
    // unique id under which the capture layer finds the same camera.
    QString getLocationId() const;

    // Reads the status record now (any thread).
    bool getCameraStatus(CameraStatus& out);

    // DeviceChannel.
    DeviceState& deviceState() override { return *this; }
    const DeviceState& deviceState() const override { return *this; }
    ErrorType sendMsgSync(FrmPacket& pkt, QByteArray& reply) override;
    ErrorType sendMsgSyncNonBlock(FrmPacket& pkt, QSharedPointer<QString> slot,
                                  QObject* receiver) override;
    ErrorType sendMsgAsync(FrmPacket& pkt, bool needReply) override;
    ErrorType sendMsgAsyncDirectly(FrmPacket& pkt) override;
    int setDataWithLengthSelectorUnitId(const uint8_t* data, int length, int selector,
                                        int unitId) override;
    int getDataByTypeLengthSelectorUnitId(uint8_t* data, int request, int length, int selector,
                                          int unitId) override;
    VideoControlLayout videoControlLayout() const override { return m_transport.layout(); }
    bool controlReachable(int unitId, int selector) const override
    {
        return m_transport.reaches(unitId, selector);
    }
    bool standardValuesMayBeStale() const override { return m_transport.mayAnswerFromCache(); }
    uint8_t xuUnitId() const override { return m_transport.xuUnitId(); }
    std::shared_ptr<NetControlPath> netControlPath() override
    {
        return UpgradeRequests::netControlPath();
    }

    uint8_t interfaceNumber() const { return m_transport.interfaceNumber(); }
    uint8_t ctUnitId() const { return m_transport.ctUnitId(); }
    uint8_t puUnitId() const { return m_transport.puUnitId(); }
    uint16_t bcdUvc() const { return m_transport.layout().bcdUvc; }
    QByteArray ctControls() const { return m_transport.layout().ctControls; }
    QByteArray puControls() const { return m_transport.layout().puControls; }

    // Frames waiting in the queue (written or not), for diagnostics and tests.
    int pendingFrames() const { return m_queue.pendingCount(); }

signals:
    void streamVideoData(QByteArray data);
    void devStateUpdate(CameraStatus camera_status);
    void fileUploadProgress(int result);
    void fileDownloadDone(uint file_type, int result);
    // The camera stopped answering its requests, or answers again (DeviceState::responding);
    // emitted from the thread that noticed.
    void respondingChanged(bool responding);

public slots:
    // The device thread. Never call it directly: open() starts it.
    void run() override;

protected:
    void onRespondingChanged(bool responding) override { emit respondingChanged(responding); }

private:
    void stopThread();
    void sleepUnlessStopped(int ms);
    void pollStatus();

    UvcTransport m_transport;
    ProtocolMsg m_msg;
    RequestQueue m_queue;

    std::atomic<bool> m_running{true};
    QMutex m_sleepMutex;
    QWaitCondition m_wake;
};

}  // namespace vexa::pc
