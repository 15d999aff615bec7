#include "sim/bus/SimBus.h"

#include "platform/StopMonitor.h"
#include "sim/SimText.h"
#include "sim/bus/SimBusMonitor.h"
#include "sim/bus/SimScheduler.h"
#include "sim/bus/SimVideoControl.h"
#include "sim/camera/SimCamera.h"
#include "sim/camera/SimModel.h"
#include "sim/control/SimTrace.h"

#include <QDebug>
#include <QMutexLocker>

namespace vexa::pc::sim {

namespace {

const QString kKeyPrefix = QStringLiteral("sim:");

}  // namespace

SimBus::SimBus()
    : m_trace(std::make_shared<SimTrace>())
    , m_scheduler(std::make_shared<SimScheduler>())
{
}

SimBus::~SimBus()
{
    // Scheduled work uses the bus: it ends first.
    m_scheduler->stop();
    stopMonitor();
    m_retiredMonitor.reset();
}

std::shared_ptr<SimCamera> SimBus::attach(const SimCameraConfig& config, QString* error)
{
    const SimModel* model = SimModel::find(config.model);
    auto fail = [error](const QString& reason) {
        if (error != nullptr)
            *error = reason;
        return std::shared_ptr<SimCamera>();
    };
    if (model == nullptr)
        return fail(QStringLiteral("unknown model %1").arg(config.model));

    QMutexLocker locker(&m_mutex);
    const uint32_t locationId = config.locationId != 0 ? config.locationId : nextFreeLocationId();
    if (locationId == 0 || locationId == platform::UsbDeviceRef::kUnknownLocation)
        return fail(QStringLiteral("no usable location id"));
    if (isTaken(locationId))
        return fail(QStringLiteral("location %1 is taken").arg(simLocationText(locationId)));

    auto camera = std::make_shared<SimCamera>(config, *model, locationId);
    // The handler runs on camera threads, perhaps after the bus is gone: it only posts, and the
    // scheduler runs nothing once the bus has stopped it.
    const std::weak_ptr<SimScheduler> scheduler = m_scheduler;
    const std::weak_ptr<SimCamera> weakCamera = camera;
    camera->setBusLink(
        scheduler, [this, scheduler, weakCamera](uint32_t location, std::optional<double> back) {
            if (const auto running = scheduler.lock())
                running->post(0, [this, location, weakCamera, back] {
                    cameraLeft(location, weakCamera, back);
                });
        });
    m_cameras.insert(locationId, camera);
    m_trace->recordEvent(locationId, true);
    if (m_monitor)
        m_monitor->post(refOf(*camera), true);
    qInfo() << "Simulated camera attached:" << model->name << simLocationText(locationId);
    return camera;
}

bool SimBus::detach(uint32_t locationId)
{
    QMutexLocker locker(&m_mutex);
    if (const std::shared_ptr<SimCamera> away = m_away.take(locationId)) {
        away->markDetached();
        qInfo() << "Simulated camera detached while restarting:" << simLocationText(locationId);
        return true;
    }
    const std::shared_ptr<SimCamera> camera = m_cameras.take(locationId);
    if (!camera)
        return false;
    camera->markDetached();
    m_trace->recordEvent(locationId, false);
    if (m_monitor)
        m_monitor->post(refOf(*camera), false);
    qInfo() << "Simulated camera detached:" << simLocationText(locationId);
    return true;
}

void SimBus::cancelReturns()
{
    QMutexLocker locker(&m_mutex);
    for (auto away = m_away.cbegin(); away != m_away.cend(); ++away) {
        away.value()->markDetached();
        qInfo() << "Simulated camera detached while restarting:" << simLocationText(away.key());
    }
    m_away.clear();
}

std::shared_ptr<SimCamera> SimBus::camera(uint32_t locationId) const
{
    QMutexLocker locker(&m_mutex);
    return m_cameras.value(locationId);
}

QList<std::shared_ptr<SimCamera>> SimBus::cameras() const
{
    QMutexLocker locker(&m_mutex);
    return m_cameras.values();
}

SimTrace& SimBus::trace()
{
    return *m_trace;
}

QList<platform::UsbDeviceRef> SimBus::list()
{
    QList<platform::UsbDeviceRef> refs;
    for (const auto& camera : cameras())
        refs << refOf(*camera);
    return refs;
}

std::shared_ptr<platform::VideoControl> SimBus::openVideoControl(
    const platform::UsbDeviceRef& device)
{
    if (!device.backendKey.startsWith(kKeyPrefix))
        return nullptr;
    std::shared_ptr<SimCamera> found = camera(device.locationId);
    if (!found || !found->isAttached() || refOf(*found).backendKey != device.backendKey)
        return nullptr;
    return std::make_shared<SimVideoControl>(found, m_trace);
}

bool SimBus::startMonitor(MonitorCallback callback)
{
    std::unique_ptr<SimBusMonitor> retired;  // joined after the lock is released
    QMutexLocker locker(&m_mutex);
    if (m_monitor || !callback)
        return false;
    retired = std::move(m_retiredMonitor);
    m_monitor = std::make_unique<SimBusMonitor>(std::move(callback));
    // Queued under the bus lock, so every camera is reported exactly once: as present now or
    // by the attach that follows.
    for (const auto& camera : m_cameras)
        m_monitor->post(refOf(*camera), true);
    m_monitor->start();
    locker.unlock();
    return true;
}

void SimBus::stopMonitor()
{
    platform::stopMonitorOf(m_mutex, m_monitor, m_retiredMonitor);
}

platform::UsbDeviceRef SimBus::refOf(const SimCamera& camera)
{
    platform::UsbDeviceRef ref;
    ref.locationId = camera.locationId();
    ref.vendorId = camera.vendorId();
    ref.productId = camera.productId();
    ref.name = QLatin1String(camera.model().displayName);
    ref.backendKey = kKeyPrefix + simLocationText(camera.locationId());
    return ref;
}

uint32_t SimBus::nextFreeLocationId() const
{
    for (uint64_t id = kFirstLocationId; id < platform::UsbDeviceRef::kUnknownLocation;
         id += kLocationIdStep) {
        if (!isTaken(static_cast<uint32_t>(id)))
            return static_cast<uint32_t>(id);
    }
    return 0;
}

bool SimBus::isTaken(uint32_t locationId) const
{
    return m_cameras.contains(locationId) || m_away.contains(locationId);
}

void SimBus::cameraLeft(uint32_t locationId, const std::weak_ptr<SimCamera>& camera,
                        std::optional<double> backAfterMs)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_cameras.find(locationId);
    if (it == m_cameras.end() || *it != camera.lock())
        return;  // detached meanwhile
    const std::shared_ptr<SimCamera> leaving = *it;
    m_cameras.erase(it);
    m_trace->recordEvent(locationId, false);
    if (m_monitor)
        m_monitor->post(refOf(*leaving), false);
    if (!backAfterMs)
        return;
    m_away.insert(locationId, leaving);
    m_scheduler->post(*backAfterMs, [this, locationId] { cameraBack(locationId); });
}

void SimBus::cameraBack(uint32_t locationId)
{
    QMutexLocker locker(&m_mutex);
    const std::shared_ptr<SimCamera> camera = m_away.take(locationId);
    if (!camera)
        return;  // detached while away
    camera->markReturned();
    m_cameras.insert(locationId, camera);
    m_trace->recordEvent(locationId, true);
    if (m_monitor)
        m_monitor->post(refOf(*camera), true);
    qInfo() << "Simulated camera is back:" << simLocationText(locationId) << "boot"
            << camera->bootCount();
}

}  // namespace vexa::pc::sim
