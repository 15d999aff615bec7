#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>

namespace vexa::pc {

// What every step of one upgrade or log-export job shares: the camera's serial number, the
// progress counter the dialog shows, the job's outcome reports and its pacing. The job's
// worker runs the steps; the GUI thread reads the progress on every timer tick and may cancel
// the job when its owner goes away. Thread-safe.
class UpgradeSession
{
public:
    using Reporter = std::function<void(int value, const QString& msg)>;

    UpgradeSession(const QString& sn, Reporter report);

    const QString& sn() const { return m_sn; }

    // Sends one progressUpdate of the job (from the worker).
    void report(int value, const QString& msg) const { m_report(value, msg); }

    int progress() const { return m_progress.load(); }
    void setProgress(int value);
    void raiseProgress(int by = 1);
    // The debug line "===============" with the progress, as the old-camera path writes it.
    void logProgress() const;

    // Sleeps `nominalMs` (scaled by UpgradeTimings); false, at once, when the job is cancelled.
    bool pause(int nominalMs);
    // Ends every pause now and later: the steps see cancelled() and give up.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }
    // The flag cancel() sets, for work that checks it as it goes (a package check).
    const std::atomic<bool>* cancelFlag() const { return &m_cancelled; }

    // The application-data folder "log" (exported archives), ending with "/" and created when
    // missing.
    static QString logDir();

private:
    const QString m_sn;
    const Reporter m_report;
    std::atomic<int> m_progress{0};
    std::atomic<bool> m_cancelled{false};
    QMutex m_mutex;
    QWaitCondition m_wake;
};

}  // namespace vexa::pc
