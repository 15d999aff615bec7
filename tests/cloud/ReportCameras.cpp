#include "tests/cloud/ReportCameras.h"

#include "platform/Platform.h"
#include "sim/bus/SimBus.h"
#include "uvc/device/DeviceNotification.h"
#include "uvc/device/DeviceTimings.h"
#include "uvc/device/UvcDevice.h"

#include <QtTest>

namespace vexa::pc::test {

namespace {

constexpr int kArrivalMs = 10000;
constexpr int kGimbalTimeScale = 200;

}  // namespace

ReportCameras::ReportCameras()
    : m_backend(std::make_shared<sim::SimBackend>())
{
    DeviceTimings::set({20, 40, 100});
    platform::installBackend(m_backend);
    UvcDevices::get();
    initDeviceNotification(UvcDevices::get());
}

ReportCameras::~ReportCameras()
{
    deinitDeviceNotification();
    UvcDevices::get().deleteAllDevices();
    platform::installBackend(nullptr);
    DeviceTimings::reset();
}

std::shared_ptr<sim::SimCamera> ReportCameras::attach(const QString& model, const QString& sn)
{
    sim::SimCameraConfig config;
    config.model = model;
    config.serial = sn;
    std::shared_ptr<sim::SimCamera> camera = m_backend->bus().attach(config);
    if (!camera)
        return nullptr;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kArrivalMs) {
        const UvcDevices::DevicePtr listed = device(sn);
        if (listed && listed->devInited())
            return camera;
        QTest::qWait(10);
    }
    return nullptr;
}

bool ReportCameras::detach(const std::shared_ptr<sim::SimCamera>& camera)
{
    const QString sn = camera->serial();
    if (!m_backend->bus().detach(camera->locationId()))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (device(sn) && clock.elapsed() < kArrivalMs)
        QTest::qWait(10);
    return !device(sn);
}

UvcDevices::DevicePtr ReportCameras::device(const QString& sn)
{
    return UvcDevices::get().getDevBySn(sn);
}

bool ReportCameras::setStatus(const std::shared_ptr<sim::SimCamera>& camera,
                              const QList<QPair<sim::SimField, int>>& fields)
{
    for (const auto& field : fields) {
        if (!camera->setField(field.first, field.second))
            return false;
    }
    const UvcDevices::DevicePtr listed = device(camera->serial());
    CameraStatus status;
    return listed && listed->getCameraStatus(status);
}

bool ReportCameras::turnGimbal(const std::shared_ptr<sim::SimCamera>& camera, int panDeg,
                               int tiltDeg)
{
    const UvcDevices::DevicePtr listed = device(camera->serial());
    if (!listed || !camera->setTimeScale(kGimbalTimeScale)
        || listed->uvcPanTiltAbsoluteControl(panDeg, tiltDeg) != 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kArrivalMs) {
        int32_t pan = 0;
        int32_t tilt = 0;
        if (listed->uvcPanTiltAbsoluteControlGet(pan, tilt) == 0 && pan == panDeg * 3600
            && tilt == tiltDeg * 3600)
            return true;
        QTest::qWait(10);
    }
    return false;
}

}  // namespace vexa::pc::test
