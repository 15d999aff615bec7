#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>
#include <pthread.h>

#include <atomic>
#include <memory>
#include <thread>

// Finds out what a stalled thread is doing: a watcher thread samples the watched thread's stack
// (through a signal) every few milliseconds once it has gone without a heartbeat for half the
// threshold, and when a heartbeat ends a gap longer than the threshold, the stall is written
// to stderr: the thread's CPU time, its time runnable but waiting for a CPU (the rest it was
// blocked), the CPU time of the process's other threads meanwhile, its major page faults, how late
// the watcher itself woke (the whole process held up), and the distinct stacks seen, each with how
// often. A thread that does not answer (blocked in the kernel) is shown by its state, system call
// and wait channel. Addresses are printed as binary(+offset), to be resolved with addr2line.
class StallProbe
{
public:
    // To be made on the thread to watch; its event loop beats every few milliseconds, `phase`
    // names the flow a stall fell in.
    StallProbe(int thresholdMs, std::function<QString()> phase);
    ~StallProbe();
    StallProbe(const StallProbe&) = delete;
    StallProbe& operator=(const StallProbe&) = delete;

private:
    void beat();
    struct Samples;

    void watch();
    QByteArray kernelState() const;
    void report(double wallMs, const QString& phase);

    int m_thresholdMs;
    std::function<QString()> m_phase;
    QTimer m_timer;
    pthread_t m_watched;
    int m_watchedTid;
    std::atomic<long long> m_lastBeatNs;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<Samples> m_samples;
    long long m_cpuAtBeatNs = 0;
    long long m_processCpuAtBeatNs = 0;
    long long m_waitAtBeatNs = 0;
    long long m_faultsAtBeat = 0;
    std::atomic<long long> m_longestWatcherOvershootNs{0};
    std::atomic<long long> m_longestGapSeenNs{0};
    std::thread m_watcher;
};
