#pragma once

// The process-wide camera list on a thread of its own, as the application runs it, fed by a
// simulated bus: the dialogs find their cameras by serial number through UvcDevices::get().
// One per test executable (the list is a singleton); cameras come and go per test.

#include "cloud/StatisticsServer.h"
#include "platform/Platform.h"
#include "sim/bus/SimBackend.h"
#include "sim/bus/SimBus.h"
#include "sim/camera/SimCamera.h"
#include "sim/control/SimTrace.h"
#include "uvc/device/DeviceNotification.h"
#include "uvc/device/DeviceTimings.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <limits>
#include <memory>

namespace vexa::pc::test {

class ListedCameras
{
public:
    // The standard units as the simulated camera numbers them.
    static constexpr int kCameraTerminal = 1;
    static constexpr int kProcessingUnit = 2;
    static constexpr int kExtensionUnit = 6;
    static constexpr int kPostponedPoll = std::numeric_limits<int>::min() / 2;

    ListedCameras()
        : m_backend(std::make_shared<sim::SimBackend>())
    {
        platform::installBackend(m_backend);
        DeviceTimings::set({10, 10, 50});
        // The usage reports the dialogs send go to a closed loopback port, which refuses them
        // at once, so that the pool is idle when the test ends. A test that sends them to the
        // fake cloud keeps the limits of the cloud test environment (seconds): a report a busy
        // machine is slow to deliver is not given up on.
        StatisticsServer::setBaseForTesting(QStringLiteral("http://127.0.0.1:9"));
        UvcDevices::get().moveToThread(&m_thread);
        m_thread.start();
        m_monitoring = initDeviceNotification(UvcDevices::get());
    }

    ~ListedCameras()
    {
        deinitDeviceNotification();
        m_thread.quit();
        m_thread.wait();
        UvcDevices::get().deleteAllDevices();
        DeviceTimings::reset();
        platform::installBackend(nullptr);
    }

    bool monitoring() const { return m_monitoring; }
    sim::SimBus& bus() { return m_backend->bus(); }

    // Attaches a camera and returns once the list announces it; its periodic status read is
    // postponed so that the trace holds only what the test causes. Null on failure.
    std::shared_ptr<sim::SimCamera> attach(const QString& model)
    {
        sim::SimCameraConfig config;
        config.model = model;
        auto camera = bus().attach(config);
        if (!camera)
            return nullptr;
        QElapsedTimer clock;
        clock.start();
        while (!device(*camera) && clock.elapsed() < 10000)
            QTest::qWait(10);
        const UvcDevices::DevicePtr listed = device(*camera);
        if (!listed)
            return nullptr;
        listed->setStatusPollCount(kPostponedPoll);
        return camera;
    }

    // Detaches a camera and returns once the list has dropped it.
    bool detach(const sim::SimCamera& camera)
    {
        const QString sn = camera.serial();
        bus().detach(camera.locationId());
        QElapsedTimer clock;
        clock.start();
        while (UvcDevices::get().getDevBySn(sn) && clock.elapsed() < 10000)
            QTest::qWait(10);
        return !UvcDevices::get().getDevBySn(sn);
    }

    // Also the cameras away for a restart: one that a test restarted would come back in the next.
    void detachAll()
    {
        bus().cancelReturns();
        for (const auto& camera : bus().cameras())
            detach(*camera);
    }

    static UvcDevices::DevicePtr device(const sim::SimCamera& camera)
    {
        return UvcDevices::get().getDevBySn(camera.serial());
    }

    void clearTrace() { bus().trace().clear(); }

    // SET_CUR requests since the last clearTrace(), optionally of one unit and selector.
    QList<sim::SimTraceRecord> writes(int unit = -1, int selector = -1) const
    {
        QList<sim::SimTraceRecord> out;
        for (const sim::SimTraceRecord& r : m_backend->bus().trace().records()) {
            if (r.kind == sim::SimTraceRecord::Request && r.request == platform::UvcRequest::SetCur
                && (unit < 0 || r.unit == unit) && (selector < 0 || r.selector == selector)) {
                out.append(r);
            }
        }
        return out;
    }

    // Every request since the last clearTrace() but the device thread's reply polls.
    QList<sim::SimTraceRecord> requests() const
    {
        QList<sim::SimTraceRecord> out;
        for (const sim::SimTraceRecord& r : m_backend->bus().trace().records()) {
            const bool replyPoll = r.unit == kExtensionUnit && r.selector == 2
                                   && r.request == platform::UvcRequest::GetCur;
            if (r.kind == sim::SimTraceRecord::Request && !replyPoll)
                out.append(r);
        }
        return out;
    }

private:
    std::shared_ptr<sim::SimBackend> m_backend;
    QThread m_thread;
    bool m_monitoring = false;
};

}  // namespace vexa::pc::test
