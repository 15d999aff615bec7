#pragma once

#include "platform/UsbBus.h"
#include "sim/bus/SimCameraConfig.h"

#include <QMap>
#include <QMutex>

#include <memory>
#include <optional>

namespace vexa::pc::sim {

class SimBusMonitor;
class SimCamera;
class SimScheduler;
class SimTrace;

// The simulated USB bus: cameras are attached and detached here (by tests, KALVEN_SIM and the
// control socket) and found by the camera code through the UsbBus interface. A camera that
// restarts leaves the bus and comes back at its location id on its own; while it is away its
// location counts as taken. Thread-safe.
class SimBus final : public platform::UsbBus
{
public:
    static constexpr uint32_t kFirstLocationId = 0x14100000;
    static constexpr uint32_t kLocationIdStep = 0x00100000;

    SimBus();
    ~SimBus() override;

    // Attaches a camera; null (with the reason in `error`) for an unknown model or a location
    // id that is taken or invalid.
    std::shared_ptr<SimCamera> attach(const SimCameraConfig& config, QString* error = nullptr);
    // Detaches the camera at `locationId`: from now on its opened interfaces fail. A camera that
    // is away restarting does not come back.
    bool detach(uint32_t locationId);
    // Detaches every camera that is away restarting, so that none comes back later.
    void cancelReturns();
    std::shared_ptr<SimCamera> camera(uint32_t locationId) const;
    QList<std::shared_ptr<SimCamera>> cameras() const;
    SimTrace& trace();

    QList<platform::UsbDeviceRef> list() override;
    std::shared_ptr<platform::VideoControl> openVideoControl(
        const platform::UsbDeviceRef& device) override;
    bool startMonitor(MonitorCallback callback) override;
    void stopMonitor() override;

    static platform::UsbDeviceRef refOf(const SimCamera& camera);

private:
    uint32_t nextFreeLocationId() const;
    bool isTaken(uint32_t locationId) const;
    // A restarting camera's way off the bus and back, run by the scheduler.
    void cameraLeft(uint32_t locationId, const std::weak_ptr<SimCamera>& camera,
                    std::optional<double> backAfterMs);
    void cameraBack(uint32_t locationId);

    mutable QMutex m_mutex;
    QMap<uint32_t, std::shared_ptr<SimCamera>> m_cameras;
    QMap<uint32_t, std::shared_ptr<SimCamera>> m_away;  // restarting, coming back
    std::shared_ptr<SimTrace> m_trace;
    std::shared_ptr<SimScheduler> m_scheduler;
    std::unique_ptr<SimBusMonitor> m_monitor;
    std::unique_ptr<SimBusMonitor> m_retiredMonitor;  // stopped from its own callback, joined later
};

}  // namespace vexa::pc::sim
