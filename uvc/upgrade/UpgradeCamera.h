#pragma once

#include "uvc/transfer/CaptureHooks.h"

#include <QDeadlineTimer>
#include <QSharedPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vexa::pc {

class UpgradeSession;
class UvcDevice;
class UvcDevices;

// The camera objects of one upgrade or log-export job. `orig` is the listed object the job
// was created for; the list owns it and the job holds a share of it for its life. Every
// restart of the camera re-enumerates it, so the job then opens an object of its own by the
// camera's USB location id (not listed, owned here). `cur` is the one the job talks to: `orig`
// at first, the job's own object after the first reopen.
//
// Created on the GUI thread with the job; used by the job's worker only.
class UpgradeCamera
{
public:
    using DevicePtr = QSharedPointer<UvcDevice>;
    // Connects an object's streamVideoData to the job's frame slot (queued, once).
    using StreamConnector = std::function<void(UvcDevice&)>;

    // Puts `orig` into DevModeUpgrade and chooses the download stream format from the formats
    // the camera offers.
    UpgradeCamera(UpgradeSession& session, UvcDevices& list, DevicePtr orig,
                  StreamConnector connectStream);
    // Hands `orig` back to normal USB control, also for a job that never ran.
    ~UpgradeCamera();
    UpgradeCamera(const UpgradeCamera&) = delete;
    UpgradeCamera& operator=(const UpgradeCamera&) = delete;

    UvcDevice* cur() const { return m_cur; }
    UvcDevice& orig() const { return *m_orig; }
    // True when `cur` is an object this job opened.
    bool curIsOwn() const { return m_cur != nullptr && m_cur == m_own.get(); }
    uint32_t locationId() const { return m_locationId; }
    CaptureHooks::ImageFormat streamFormat() const { return m_streamFormat; }
    UvcDevices& list() const { return m_list; }

    // Closes `cur` (the camera was just asked to restart), waits `seconds` (raising the
    // progress by `steps` in all when steps >= 1), then looks for the camera by its location id
    // until it opens again, up to a deadline counted from the close
    // (UpgradeTimings::deadline); true when an object is open again, false at the deadline or
    // at once when the job is cancelled.
    bool reopenWithDelay(int seconds, int steps);

    // Starts the capture of `cur` in the chosen format, its frames reaching the job.
    bool streamActivate();
    void streamDeactivate();

    // Releases the capture and deletes the job's own object; `cur` is empty afterwards.
    void releaseCur(bool releaseCapture);
    // The listed object back to normal USB control (the device thread and hot-plug resume).
    void handBackOrig();
    // Whether the list still holds `orig` under the job's serial number.
    bool origStillListed() const;
    // After a job that did not end in success, for a listed `orig`: removes it when its USB
    // device has gone; when the device is there but the job closed `orig` for a restart, has
    // the list set the camera up afresh, so that a later job starts from the system the
    // camera is in.
    void settleOrig();

    // The version of the upgrade program `cur` runs (packed a.b.c.d), logged after "Upgrade
    // program version:". A read that fails (no program answers version 0) is made again a few
    // times; none when every read failed, which the caller treats as a failed step.
    std::optional<uint32_t> programVersion();

    // Waits up to `nominalMs` (a deadline: UpgradeTimings::deadline) for the list to hold the
    // camera again as a new object, running its main system at `version` (packed a.b.c.d):
    // the proof that an install took.
    bool awaitBackInMainSystem(uint32_t version, int nominalMs);

private:
    bool openAgain(const QDeadlineTimer& backBy);
    void takeOwn(std::unique_ptr<UvcDevice> device);

    UpgradeSession& m_session;
    UvcDevices& m_list;
    const DevicePtr m_orig;
    const StreamConnector m_connectStream;
    std::unique_ptr<UvcDevice> m_own;
    UvcDevice* m_cur = nullptr;
    uint32_t m_locationId = 0;
    bool m_origClosed = false;  // closed by reopenWithDelay: its interface is dead
    CaptureHooks::ImageFormat m_streamFormat = CaptureHooks::ImageFormatMjpeg;
};

}  // namespace vexa::pc
