#pragma once

#include "uvc/upgrade/UpgradeSpace.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QThread>

#include <memory>

class QTimer;

namespace vexa::pc {

class UpgradeCamera;
class UpgradeSession;
class UvcDevice;
class UvcDevices;
class VideoPacketReceiver;

// One long job on one camera over its USB video interface, on a thread of its own: a firmware
// upgrade from the newest package of the local store, or the export of the camera's log
// archive. The object lives on the thread that creates it (the GUI thread), where its slots
// run; run() and everything it calls run on the job's own thread (the worker).
//
// Upgrade: progressUpdate carries 0 with the start warning, then the progress 0..99 once a
// second, kErrCodeWarn while another program holds the camera's stream, and at the end
// kErrCodeSuccess or kErrCodeFailure. Log export: exactly one progressUpdate, 1 for success
// with the saved archive's path as text, or 0 for failure (with the busy warning as text when
// the stream was busy).
//
// While it runs, the job owns the camera: the listed camera object is in DevModeUpgrade, so
// that its device thread idles and hot-plug leaves it alone. Destroying the job stops a
// running worker cooperatively and waits for it.
class UvcPatchUpgrade : public QThread
{
    Q_OBJECT

public:
    enum UvcTaskType : int {
        UvcTaskUpgrade = 0,
        UvcTaskExtractLog = 1,
    };

    // The camera is the process-wide list's camera with serial number `sn`.
    UvcPatchUpgrade(const QString& sn, UvcTaskType task, QObject* parent = nullptr);
    // The same with the camera list given (tests keep a list of their own).
    UvcPatchUpgrade(const QString& sn, UvcTaskType task, UvcDevices& list,
                    QObject* parent = nullptr);
    ~UvcPatchUpgrade() override;

    // The upgrade job; its result is not used.
    bool devUpgrade();
    // Sleeps `ms` in slices of ceil(ms / steps), raising the progress after each slice; with
    // steps below 1 in 1000 ms slices without progress. Nothing calls it.
    void delayMs(int ms, int steps);

    int progress() const;

signals:
    void progressUpdate(int value, const QString& msg);
    void enableTimer(bool enable);

public slots:
    void updateProgress();
    void onEnableTimer(bool enable);
    void onStreamVideoData(QByteArray frame);

protected:
    void run() override;

private:
    // Cancels a running worker and waits until it has ended.
    void endWorker();
    bool awaitFreeStream();
    void finishUpgrade(int result, const UpgradeSpace::Shortfall& shortfall);

    const QString m_sn;
    const UvcTaskType m_task;
    std::unique_ptr<UpgradeSession> m_session;
    std::unique_ptr<VideoPacketReceiver> m_receiver;
    std::unique_ptr<UpgradeCamera> m_camera;  // null when no camera had the serial number
    std::unique_ptr<QTimer> m_progressTimer;
};

}  // namespace vexa::pc
