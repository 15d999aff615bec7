#include "sim/transfer/SimCapture.h"

#include "sim/bus/SimBus.h"
#include "sim/camera/SimCamera.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace vexa::pc::sim {

SimCapture::SimCapture(SimBus& bus)
    : m_bus(bus)
{
}

SimCapture::~SimCapture()
{
    destroy();
    joinRetired();
}

QString SimCapture::uniqueIdOf(const SimCamera& camera)
{
    return QStringLiteral("0x%1%2%3")
        .arg(camera.locationId(), 0, 16)
        .arg(camera.vendorId(), 4, 16, QLatin1Char('0'))
        .arg(camera.productId(), 4, 16, QLatin1Char('0'));
}

std::shared_ptr<SimCamera> SimCapture::find(const QString& uniqueId) const
{
    for (const auto& camera : m_bus.cameras()) {
        if (uniqueIdOf(*camera) == uniqueId)
            return camera;
    }
    return nullptr;
}

uint32_t SimCapture::formats(const QString& uniqueId)
{
    const auto camera = find(uniqueId);
    return camera ? camera->captureFormats() : 0;
}

bool SimCapture::isOccupied(const QString& uniqueId)
{
    const auto camera = find(uniqueId);
    return !camera || camera->faults().streamBusy;
}

bool SimCapture::init(const QString& uniqueId, int format, platform::FrameSink* sink)
{
    destroy();
    const auto camera = find(uniqueId);
    const int chosen = format == Yuy2_640x360 ? Yuy2_640x360 : MotionJpeg1280x720;
    const uint32_t needed = chosen == Yuy2_640x360 ? HasYuy2_640x360 : HasMotionJpeg1280x720;
    if (!camera || camera->faults().streamBusy || (camera->captureFormats() & needed) == 0)
        return false;
    QMutexLocker locker(&m_mutex);
    m_camera = camera;
    m_boot = camera->bootCount();
    m_format = chosen;
    m_sink = sink;
    return true;
}

void SimCapture::start()
{
    joinRetired();
    QMutexLocker locker(&m_mutex);
    if (!m_camera || m_thread)
        return;
    m_stopping = false;
    const quint64 generation = ++m_generation;
    m_thread.reset(QThread::create([this, generation] { run(generation); }));
    m_thread->setObjectName(QStringLiteral("SimCapture"));
    m_thread->start();
}

void SimCapture::stop()
{
    std::unique_ptr<QThread> thread;
    {
        QMutexLocker locker(&m_mutex);
        m_stopping = true;
        m_wake.wakeAll();
        thread = std::move(m_thread);
    }
    if (!thread)
        return;
    if (QThread::currentThread() == thread.get()) {
        // Called from a frame callback: that frame is the last, and the thread ends after it.
        QMutexLocker locker(&m_mutex);
        m_retired = std::move(thread);
        return;
    }
    thread->wait();
}

void SimCapture::destroy()
{
    stop();
    QMutexLocker locker(&m_mutex);
    m_camera.reset();
    m_sink = nullptr;
}

void SimCapture::detachSink(platform::FrameSink* sink)
{
    {
        QMutexLocker locker(&m_mutex);
        if (sink == nullptr || m_sink != sink)
            return;
    }
    destroy();
}

bool SimCapture::setFrameRate(double framesPerSecond)
{
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0 || framesPerSecond > 10000)
        return false;
    QMutexLocker locker(&m_mutex);
    m_frameRate = framesPerSecond;
    return true;
}

double SimCapture::frameRate() const
{
    QMutexLocker locker(&m_mutex);
    return m_frameRate;
}

bool SimCapture::isRunning() const
{
    QMutexLocker locker(&m_mutex);
    return m_thread != nullptr;
}

void SimCapture::joinRetired()
{
    std::unique_ptr<QThread> retired;
    {
        QMutexLocker locker(&m_mutex);
        retired = std::move(m_retired);
    }
    if (retired && QThread::currentThread() != retired.get())
        retired->wait();
    else if (retired) {
        QMutexLocker locker(&m_mutex);
        m_retired = std::move(retired);
    }
}

// The sink is called without the lock held, so stop() can ask for the end while a frame is
// being handed over and then wait for it by joining this thread. Frames are due at whole
// periods from the start; a late sink does not get a burst of frames to catch up.
void SimCapture::run(quint64 generation)
{
    QElapsedTimer clock;
    clock.start();
    qint64 dueNs = 0;
    for (;;) {
        std::shared_ptr<SimCamera> camera;
        platform::FrameSink* sink = nullptr;
        int format = 0;
        uint64_t boot = 0;
        {
            QMutexLocker locker(&m_mutex);
            for (;;) {
                // A thread stopped from its own callback may outlive a restart: it ends when
                // its generation is no longer current.
                if (m_stopping || generation != m_generation)
                    return;
                const qint64 remainingNs = dueNs - clock.nsecsElapsed();
                if (remainingNs <= 0)
                    break;
                QDeadlineTimer deadline(Qt::PreciseTimer);
                deadline.setPreciseRemainingTime(0, remainingNs, Qt::PreciseTimer);
                m_wake.wait(&m_mutex, deadline);
            }
            camera = m_camera;
            boot = m_boot;
            sink = m_sink;
            format = m_format;
            const auto periodNs = static_cast<qint64>(1e9 / m_frameRate);
            dueNs = std::max(dueNs + periodNs, clock.nsecsElapsed());
        }
        const QByteArray frame = camera ? camera->videoFrameInBoot(boot, format) : QByteArray();
        if (frame.isEmpty() || sink == nullptr)
            continue;
        if (!enterDelivery(generation))
            return;
        sink->onCapturedFrame(reinterpret_cast<const uint8_t*>(frame.constData()),
                              static_cast<size_t>(frame.size()));
        ++m_delivered;
        m_deliveryMutex.unlock();
    }
}

bool SimCapture::isCurrent(quint64 generation) const
{
    QMutexLocker locker(&m_mutex);
    return !m_stopping && generation == m_generation;
}

// Waits for a callback still running on a retired thread. The wait is polled, not blocking:
// the retired callback may itself be joining an older thread that waits here.
bool SimCapture::enterDelivery(quint64 generation)
{
    constexpr int kPollMs = 2;
    for (;;) {
        if (m_deliveryMutex.tryLock(kPollMs)) {
            if (isCurrent(generation))
                return true;
            m_deliveryMutex.unlock();
            return false;
        }
        if (!isCurrent(generation))
            return false;
    }
}

}  // namespace vexa::pc::sim
