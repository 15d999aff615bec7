#pragma once

#include "platform/VideoControl.h"
#include "sim/bus/SimCameraConfig.h"
#include "sim/bus/SimDescriptors.h"
#include "sim/camera/SimCameraState.h"
#include "sim/camera/SimExtensionUnit.h"
#include "sim/faults/SimFaults.h"
#include "sim/responder/SimResponder.h"
#include "sim/upgrade/SimUpgradeProgram.h"

#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace vexa::pc::sim {

class SimScheduler;
struct SimModel;

// The model of one KALVEN camera's USB side: its video-control descriptors, standard controls,
// extension unit with the framed-request responder, status record and fault switches.
// Thread-safe: every method may be called from any thread. Created by SimBus::attach.
//
// A restart (asked for by the host, or at the end of an install) takes the camera off the bus
// and brings it back at the same location id after restartDelayMs of camera time, running the
// system it restarted into. Each return is a new boot: interfaces opened before it stay dead.
class SimCamera : public std::enable_shared_from_this<SimCamera>
{
public:
    // How long a restart keeps the camera off the bus, in camera time (see setTimeScale).
    static constexpr int kDefaultRestartDelayMs = 3000;

    // Called by the camera's bus with the camera's lock held, when the camera has left the bus:
    // it is to be reported gone and, unless `backAfterMs` is empty, back after that many real
    // milliseconds. Must not block.
    using LeaveHandler =
        std::function<void(uint32_t locationId, std::optional<double> backAfterMs)>;

    SimCamera(const SimCameraConfig& config, const SimModel& model, uint32_t locationId);

    // How a control transfer ends in time, beyond its result.
    struct TransferTiming
    {
        int delayMs = 0;    // the answer comes this late
        bool lost = false;  // no answer ever comes: the host ends the transfer by giving up
    };

    // One class-specific control request, as the camera answers it: bytes transferred, or -1
    // for a stall (also after the camera was detached). Unit 0 is the video-control interface
    // itself, whose request-error-code control says why the last request stalled.
    int request(platform::UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                int length);
    // The same through an interface opened in boot `boot`: -1 once the camera has restarted.
    // `timing` (when given) learns whether the answer is late or never comes.
    int requestInBoot(uint64_t boot, platform::UvcRequest request, uint8_t unitId, uint8_t selector,
                      uint8_t* data, int length, TransferTiming* timing = nullptr);

    // The current value of a standard control as GET_CUR would answer it, without counting as a
    // request (no fault strikes, nothing is traced); empty for an unknown control.
    QByteArray peekControl(SimUnitKind unit, uint8_t selector);
    // The standard controls announced with the auto-update bit (SimCameraState).
    std::set<SimCameraState::ControlId> autoUpdateControls() const;
    bool setAutoUpdateControls(const QStringList& names);
    QStringList controlNames() const;

    // How the camera's video leaves it on a USB bus: over isochronous alternate settings, as
    // most cameras do, or over one bulk endpoint. Only a USB host sees it.
    enum class Streaming { Isochronous, Bulk };
    Streaming streaming() const;
    void setStreaming(Streaming streaming);

    uint32_t locationId() const { return m_locationId; }
    const SimModel& model() const { return m_model; }
    QString modelName() const;
    uint16_t vendorId() const { return m_vendorId; }
    uint16_t productId() const { return m_productId; }
    uint8_t interfaceNumber() const { return 0; }
    QByteArray classDescriptors() const { return m_descriptors.bytes; }
    SimUnitIds unitIds() const { return m_descriptors.units; }

    bool isAttached() const { return m_attached.load(); }
    void markDetached() { m_attached.store(false); }
    // The number of restarts so far; 0 for a camera that never restarted.
    uint64_t bootCount() const { return m_boot.load(); }

    // The bus that attached the camera: where it posts its timed work, and how it leaves.
    void setBusLink(std::weak_ptr<SimScheduler> scheduler, LeaveHandler leave);
    // Called by the bus when the camera is back after a restart.
    void markReturned() { m_attached.store(true); }
    // Leaves the bus and comes back running `systemType` (1 or 2), as a restart asked for by
    // the firmware does. False for another type or a camera that is not on the bus.
    bool restart(int systemType);
    int restartDelayMs() const;
    // False (and nothing changed) for a negative delay.
    bool setRestartDelayMs(int delayMs);

    QString serial() const;
    void setSerial(const QString& serial);
    QString firmwareVersion() const;
    bool setFirmwareVersion(const QString& version);
    QByteArray uuid() const;

    int field(SimField field) const;
    bool setField(SimField field, int value);
    int64_t controlValue(SimUnitKind unit, uint8_t selector, int field = 0) const;
    bool setControlValue(SimUnitKind unit, uint8_t selector, int64_t value, int field = 0);
    QByteArray statusRecord() const;

    // 1 while the camera runs its main system, 2 while it runs its upgrade program.
    int systemType() const;
    // Switches the running firmware at once, as a restart would, but without leaving the bus:
    // pending replies and transfers are lost. False for a type other than 1 or 2.
    bool setSystemType(int type);

    // Where the gimbal is now, in hundredths of a degree, and whether it is on its way.
    SimAttitude gimbalAttitude() const;
    bool gimbalMoving() const;
    SimBootPosition bootPosition() const;
    QList<SimPreset> presets() const;
    // Requests the camera noted (shell commands, restarts, network, upgrade commands).
    QList<SimRequestRecord> requestRecords() const;
    void clearRequestRecords();
    // Makes the camera's clock (gimbal motion, preparation times) run `scale` times as fast.
    bool setTimeScale(double scale);

    // The camera's file store, shared by both systems (paths as the camera names them).
    std::optional<QByteArray> file(const QString& path) const;
    bool putFile(const QString& path, const QByteArray& data);
    bool removeFile(const QString& path);
    QStringList files() const;
    // The firmware packages installed last: the main system's (the factory firmware of the
    // model at first, SimFirmwareImage) and the upgrade system's (empty until one is installed).
    QByteArray firmwarePackage() const;
    QByteArray upgradeSystemPackage() const;
    // A firmware partition by camera module id; empty when the camera has none of that id.
    QByteArray flashModule(uint32_t id) const;
    QString upgradeProgramVersion() const;
    bool setUpgradeProgramVersion(const QString& version);
    // Video format of the upgrade program's downloads: 0 motion JPEG, 1 YUY2.
    int downloadStreamFormat() const;
    // The capture formats the camera offers, as platform::Capture's bits (1 motion JPEG
    // 1280 x 720, 2 YUY2 640 x 360); both at first. False (and nothing changed) for other bits.
    uint32_t captureFormats() const;
    bool setCaptureFormats(uint32_t formats);

    // The next frame of the camera's video stream in `format` (platform::Capture's numbers);
    // empty once the camera is detached. Its main system's frames are numbered in the order
    // they are made (SimVideoFrames::numbered).
    QByteArray videoFrame(int format);
    // The same for a capture set up in boot `boot`: empty once the camera has restarted.
    QByteArray videoFrameInBoot(uint64_t boot, int format);

    int replyVersion() const;
    bool setReplyVersion(int version);
    SimFrameStats frameStats() const;
    QList<SimFrame> receivedRequests() const;
    int pendingReplies() const;

    SimFaults faults() const;
    // The stream faults that strike the video payload about to be made (their strikes used up
    // only where they apply: errors on isochronous packets, a missing end on a frame's last
    // payload, a cut on any other).
    SimPayloadFaults takePayloadFaults(bool isochronous, bool lastOfFrame);
    // Changes the fault switches under the camera's lock.
    void updateFaults(const std::function<void(SimFaults&)>& change);
    void clearFaults();

private:
    int requestLocked(platform::UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                      int length, TransferTiming& timing);
    int dispatch(platform::UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                 int length);
    int interfaceRequest(platform::UvcRequest request, uint8_t selector, uint8_t* data, int length);
    static SimRequestError extensionUnitError(platform::UvcRequest request, uint8_t selector,
                                              int length);
    // Leaves the bus for good, as when the cable is pulled.
    void unplugLocked();
    int unitKindOf(uint8_t unitId) const;
    // The firmware's requests of the camera as a whole (SimActionQueue), in order; the lock is
    // held. Whatever is still queued when the camera restarts is lost with it.
    void carryOutActions();
    void restartLocked(int systemType);
    void runShellLocked(const QByteArray& commandLine);
    bool startProgramLocked(const QString& path, const QByteArray& program);
    // Runs `work` (under the lock) after `cameraMs` of camera time, unless the camera restarts
    // first.
    void scheduleLocked(double cameraMs, std::function<void()> work);

    const SimModel& m_model;
    const uint32_t m_locationId;
    const uint16_t m_vendorId;
    const uint16_t m_productId;
    std::atomic<bool> m_attached{true};
    std::atomic<uint64_t> m_boot{0};
    uint32_t m_frameSequence = 0;  // of the next main-system frame; under m_mutex

    mutable QMutex m_mutex;
    SimCameraState m_state;
    SimDescriptors m_descriptors;
    SimFaults m_faults;
    SimResponder m_responder;
    SimUpgradeProgram m_upgradeProgram;
    SimExtensionUnit m_extensionUnit;
    std::weak_ptr<SimScheduler> m_scheduler;
    LeaveHandler m_leave;
    int m_restartDelayMs = kDefaultRestartDelayMs;
    uint32_t m_captureFormats = kAllCaptureFormats;
    SimRequestError m_requestError = SimRequestError::None;
    Streaming m_streaming = Streaming::Isochronous;
    static constexpr uint32_t kAllCaptureFormats = 3;
};

}  // namespace vexa::pc::sim
