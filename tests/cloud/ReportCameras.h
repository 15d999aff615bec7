#pragma once

// Simulated cameras in the process-wide camera list, for the tests of the state and event
// reports: the builders find cameras through UvcDevices::get() as the application does.

#include "sim/bus/SimBackend.h"
#include "sim/camera/SimCamera.h"
#include "uvc/device/UvcDevices.h"

#include <QString>

#include <memory>

namespace vexa::pc::test {

class ReportCameras
{
public:
    // Installs the simulated bus with short arrival waits and starts the hot-plug monitor of the
    // process-wide camera list (which lives on the test's thread). Call after the cloud test
    // environment is set up.
    ReportCameras();
    // Stops the monitor, removes every camera and uninstalls the bus.
    ~ReportCameras();
    ReportCameras(const ReportCameras&) = delete;
    ReportCameras& operator=(const ReportCameras&) = delete;

    // Attaches a camera of `model` with serial number `sn` and waits until the camera list has
    // initialised it; null when it did not arrive.
    std::shared_ptr<sim::SimCamera> attach(const QString& model, const QString& sn);
    // Detaches the camera and waits until the list has let go of it.
    bool detach(const std::shared_ptr<sim::SimCamera>& camera);
    static UvcDevices::DevicePtr device(const QString& sn);

    // Sets status fields on the camera, then reads its status record into the camera object's
    // cache, where the builders find it.
    static bool setStatus(const std::shared_ptr<sim::SimCamera>& camera,
                          const QList<QPair<sim::SimField, int>>& fields);
    // Turns the gimbal to whole degrees of pan and tilt and waits until it is there.
    static bool turnGimbal(const std::shared_ptr<sim::SimCamera>& camera, int panDeg, int tiltDeg);

private:
    std::shared_ptr<sim::SimBackend> m_backend;
};

}  // namespace vexa::pc::test
