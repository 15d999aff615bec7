#pragma once

#include "platform/Capture.h"

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class QThread;

namespace vexa::pc::sim {

class SimBus;
class SimCamera;

// Video capture of the simulated cameras on one bus. A camera's unique id is its location-id
// text ("0x" + location id + vendor id + product id, lower-case hex, the ids four digits each).
// A camera offers the formats it is set to (both at first) and a capture only in one of them;
// a capture set up before the camera restarted gets no more frames. While started, a thread of the
// capture's own takes one frame from the camera per frame period and hands it to the sink; stop,
// destroy and detachSink return only once no frame is being handed over. Thread-safe; setup and
// teardown are not meant to overlap.
class SimCapture final : public platform::Capture
{
public:
    // 1 / 30.00003 s: the frame duration of the camera's capture formats.
    static constexpr double kFrameRate = 30.00003;

    explicit SimCapture(SimBus& bus);
    ~SimCapture() override;

    SimCapture(const SimCapture&) = delete;
    SimCapture& operator=(const SimCapture&) = delete;

    uint32_t formats(const QString& uniqueId) override;
    bool isOccupied(const QString& uniqueId) override;
    bool init(const QString& uniqueId, int format, platform::FrameSink* sink) override;
    void start() override;
    void stop() override;
    void destroy() override;
    void detachSink(platform::FrameSink* sink) override;

    // Frames per second, for tests that should not wait for 30 of them a second.
    bool setFrameRate(double framesPerSecond);
    double frameRate() const;
    bool isRunning() const;
    qint64 framesDelivered() const { return m_delivered.load(); }

    static QString uniqueIdOf(const SimCamera& camera);

private:
    std::shared_ptr<SimCamera> find(const QString& uniqueId) const;
    void run(quint64 generation);
    void joinRetired();
    bool isCurrent(quint64 generation) const;
    bool enterDelivery(quint64 generation);

    SimBus& m_bus;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    std::shared_ptr<SimCamera> m_camera;  // the capture record: camera, boot, format and sink
    uint64_t m_boot = 0;                  // a restart of the camera ends the capture's frames
    int m_format = 0;
    platform::FrameSink* m_sink = nullptr;
    double m_frameRate = kFrameRate;
    bool m_stopping = false;
    quint64 m_generation = 0;  // a thread runs while its generation is current
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QThread> m_retired;  // stopped from its own frame callback, joined later
    std::atomic<qint64> m_delivered{0};
    // Held while a frame is handed to the sink: a capture restarted from inside its own
    // callback starts a new thread, which must not deliver before the old callback returned.
    QMutex m_deliveryMutex;
};

}  // namespace vexa::pc::sim
