#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>

// Measures how long the thread it lives on goes without running its event loop: a precise
// timer ticks every few milliseconds and the longest gap between two ticks, less the interval,
// is the longest stall. Gaps are kept per phase, the phase being whatever the caller set last.
//
// On a loaded machine much of a gap can be time the thread was ready to run but had no CPU.
// The scheduler counts that time per thread; a gap less it is the thread's own time (computing
// or blocked), kept beside the stall as the longest own time per phase, with the longest CPU
// time the thread spent in one gap (blocked time left out: what the load changes least).
class StallWatch : public QObject
{
    Q_OBJECT

public:
    explicit StallWatch(int intervalMs = 2, QObject* parent = nullptr);
    ~StallWatch() override;

    void start();
    void stop();
    void setPhase(const QString& phase);

    // Longest stall in milliseconds, of every phase or of one.
    double longestMs() const;
    double longestMs(const QString& phase) const;
    // Longest own time, and longest CPU time, of a gap in milliseconds, of every phase or of one.
    double longestOwnMs() const;
    double longestOwnMs(const QString& phase) const;
    double longestCpuMs() const;
    double longestCpuMs(const QString& phase) const;
    // The wall-clock time at which the longest stall of a phase ended, to find it in the log.
    QTime longestEnded(const QString& phase) const { return m_longestEnded.value(phase); }
    QStringList phases() const { return m_order; }
    QString phase() const { return m_phase; }

private:
    void tick();
    qint64 runQueueWaitNs() const;

    int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = -1;
    qint64 m_lastWaitNs = 0;
    qint64 m_lastCpuNs = 0;
    int m_schedstat = -1;
    QString m_phase;
    QStringList m_order;
    QMap<QString, double> m_longest;
    QMap<QString, double> m_longestOwn;
    QMap<QString, double> m_longestCpu;
    QMap<QString, QTime> m_longestEnded;
};
