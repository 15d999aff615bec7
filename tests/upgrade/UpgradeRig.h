#pragma once

// A camera list on a thread of its own over the simulated bus, as in the application, with a
// camera attached and announced; the upgrade's waits shortened; the application-data folder
// in a temporary directory. Camera code is tested against the simulated camera only.

#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/DeviceNotification.h"
#include "uvc/device/DeviceTimings.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "uvc/upgrade/UpgradeTimings.h"

#include <QEventLoop>
#include <QList>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace vexa::pc::test {

// Waits of 3000 ms become 300 ms. The limits after which the job gives up on a silent camera
// stay seconds long, so that the scheduling gaps of a busy machine under the sanitizers (a few
// hundred ms) are not taken for a camera that stopped answering.
inline constexpr int kUpgradePercent = 10;
inline constexpr double kFramesPerSecond = 1000;

// Points the application-data location at a fresh temporary folder; call before anything
// reads it.
class DataFolder
{
public:
    DataFolder() { qputenv("XDG_DATA_HOME", m_dir.path().toUtf8()); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Collects devChanged on the test thread.
class ListEvents : public QObject
{
    Q_OBJECT

public:
    QList<QPair<QByteArray, bool>> seen;

public slots:
    void onDevChanged(const QByteArray& sn, bool added) { seen.append({sn, added}); }
};

class UpgradeRig
{
public:
    explicit UpgradeRig(const sim::SimCameraConfig& config = {})
    {
        DeviceTimings::set({10, 20, 50});
        UpgradeTimings::setPercent(kUpgradePercent);
        fx.backend->simCapture().setFrameRate(kFramesPerSecond);
        list = new UvcDevices;
        list->moveToThread(&listThread);
        listThread.start();
        QObject::connect(list, &UvcDevices::devChanged, &events, &ListEvents::onDevChanged);
        camera = fx.attach(config);
        // The camera's own time (restarts, making files) runs at the pace of the job's waits.
        camera->setTimeScale(100.0 / kUpgradePercent);
        initDeviceNotification(*list);
    }
    ~UpgradeRig()
    {
        deinitDeviceNotification();
        listThread.quit();
        listThread.wait();
        delete list;
        DeviceTimings::reset();
        UpgradeTimings::reset();
    }
    UpgradeRig(const UpgradeRig&) = delete;
    UpgradeRig& operator=(const UpgradeRig&) = delete;

    // Handles events until the list has announced the camera.
    bool waitAnnounced(int ms = 10000)
    {
        return QTest::qWaitFor([this] { return announced(); }, ms);
    }

    // Handles events until the camera, restarted at least `boots` times in all, runs
    // `systemType` and the list has announced it as a new object in place of `before`.
    bool waitRelisted(int systemType, uint64_t boots, const UvcDevices::DevicePtr& before,
                      int ms = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                const UvcDevices::DevicePtr now = listed();
                return camera->bootCount() >= boots && camera->systemType() == systemType && now
                       && now != before && now->devInited() && announced();
            },
            ms);
    }

    QString sn() const { return camera->serial(); }
    UvcDevices::DevicePtr listed() const { return list->getDevBySn(sn()); }
    // The camera has been announced by the list.
    bool announced() const
    {
        return !events.seen.isEmpty() && events.seen.last() == qMakePair(sn().toLatin1(), true);
    }

    UvcSimFixture fx;
    QThread listThread;
    UvcDevices* list = nullptr;
    ListEvents events;
    std::shared_ptr<sim::SimCamera> camera;
};

// Runs `work` on a thread of its own while this thread keeps handling events (video frames
// reach their slot here); its result, or false when it did not end within `limitMs`.
inline bool onWorker(const std::function<bool()>& work, int limitMs = 60000)
{
    std::atomic<bool> result{false};
    std::unique_ptr<QThread> worker(QThread::create([&] { result = work(); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    if (!worker->isFinished()) {
        qWarning() << "worker still running after" << limitMs << "ms";
        worker->wait();
        return false;
    }
    return result.load();
}

}  // namespace vexa::pc::test
