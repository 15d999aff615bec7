#pragma once

#include "platform/Platform.h"
#include "sim/bus/SimBus.h"
#include "sim/bus/SimHidDevices.h"
#include "sim/transfer/SimCapture.h"

#include <memory>

namespace vexa::pc::sim {

class SimControlServer;

// The `sim` platform backend: a simulated USB bus with KALVEN cameras on it.
class SimBackend final : public platform::Backend
{
public:
    static constexpr const char* kCamerasEnv = "KALVEN_SIM";          // "vuro,sela4k@0x14200000"
    static constexpr const char* kTraceEnv = "KALVEN_SIM_TRACE";      // trace file
    static constexpr const char* kControlEnv = "KALVEN_SIM_CONTROL";  // control socket name

    // An empty bus, for tests.
    SimBackend();
    ~SimBackend() override;

    // The backend the application starts with when KALVEN_PLATFORM is "sim": the trace file of
    // KALVEN_SIM_TRACE, the cameras of KALVEN_SIM attached, the control socket of
    // KALVEN_SIM_CONTROL listening. What cannot be done is logged and left out.
    static std::shared_ptr<SimBackend> fromEnvironment();

    // Attaches every camera of a KALVEN_SIM list: MODEL or MODEL@LOCATION, comma-separated.
    // Returns how many were attached.
    int attachList(const QString& list);
    // Opens the control socket; false when it cannot listen.
    bool startControl(const QString& name);

    SimBus& bus() { return m_bus; }
    SimCapture& simCapture() { return m_capture; }
    QString name() const override { return QStringLiteral("sim"); }
    platform::UsbBus& usbBus() override { return m_bus; }
    platform::Capture& capture() override { return m_capture; }
    platform::HidDevices& hidDevices() override { return m_hid; }
    SimHidDevices& simHidDevices() { return m_hid; }

private:
    SimBus m_bus;
    SimCapture m_capture{m_bus};
    SimHidDevices m_hid;
    std::unique_ptr<SimControlServer> m_control;
};

}  // namespace vexa::pc::sim
