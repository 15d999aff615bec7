#include "bench/responsive/StallProbe.h"

#include <QByteArray>
#include <QFile>
#include <QMap>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <execinfo.h>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kDepth = 48;
constexpr int kSampleEveryMs = 5;

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long long cpuNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

long long threadCpuNs()
{
    return cpuNs(CLOCK_THREAD_CPUTIME_ID);
}

long long processCpuNs()
{
    return cpuNs(CLOCK_PROCESS_CPUTIME_ID);
}

// Time the thread spent runnable but waiting for a CPU, from the scheduler's statistics.
long long runQueueWaitNs(pid_t tid)
{
    QFile file(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

// The signal handler's hand-off: one sample at a time.
void* g_frames[kDepth];
std::atomic<int> g_frameCount{-1};

void onSample(int)
{
    g_frameCount.store(backtrace(g_frames, kDepth));
}

// Page faults that had to read from the disk, of the whole process.
long long majorFaults()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = file.readAll();
    // Fields after the command's closing parenthesis; majflt is the 12th field of the line.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 9 ? fields.at(9).toLongLong() : 0;
}

}  // namespace

struct StallProbe::Samples
{
    std::mutex lock;
    QMap<QByteArray, int> stacks;  // the stack as text -> times seen
    int count = 0;
};

StallProbe::StallProbe(int thresholdMs, std::function<QString()> phase)
    : m_thresholdMs(thresholdMs)
    , m_phase(std::move(phase))
    , m_watched(pthread_self())
    , m_watchedTid(static_cast<int>(syscall(SYS_gettid)))
    , m_lastBeatNs(monotonicNs())
    , m_samples(std::make_unique<Samples>())
{
    backtrace(g_frames, 1);  // loads the unwinder now, not inside the handler
    struct sigaction action
    {
    };
    action.sa_handler = onSample;
    action.sa_flags = SA_RESTART;
    sigaction(SIGPROF, &action, nullptr);
    m_cpuAtBeatNs = threadCpuNs();
    m_processCpuAtBeatNs = processCpuNs();
    m_waitAtBeatNs = runQueueWaitNs(m_watchedTid);
    m_watcher = std::thread([this] { watch(); });
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(2);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
    m_timer.start();
}

StallProbe::~StallProbe()
{
    m_stop = true;
    m_watcher.join();
}

void StallProbe::beat()
{
    const long long now = monotonicNs();
    const double wallMs = (now - m_lastBeatNs.load()) / 1e6;
    if (wallMs > m_thresholdMs)
        report(wallMs, m_phase());
    {
        std::lock_guard<std::mutex> hold(m_samples->lock);
        m_samples->stacks.clear();
        m_samples->count = 0;
    }
    m_lastBeatNs = now;
    m_cpuAtBeatNs = threadCpuNs();
    m_processCpuAtBeatNs = processCpuNs();
    m_waitAtBeatNs = runQueueWaitNs(m_watchedTid);
    m_faultsAtBeat = majorFaults();
    m_longestWatcherOvershootNs = 0;
    m_longestGapSeenNs = 0;
}

void StallProbe::report(double wallMs, const QString& phase)
{
    const double cpuMs = (threadCpuNs() - m_cpuAtBeatNs) / 1e6;
    const double othersMs = (processCpuNs() - m_processCpuAtBeatNs) / 1e6 - cpuMs;
    const double waitMs = (runQueueWaitNs(m_watchedTid) - m_waitAtBeatNs) / 1e6;
    std::lock_guard<std::mutex> hold(m_samples->lock);
    std::fprintf(stderr,
                 "STALL %s wall %.1f ms cpu %.1f ms cpu-wait %.1f ms other-threads-cpu %.1f ms "
                 "major-faults %lld watcher-late %.1f ms watcher-saw %.1f ms samples %d\n",
                 phase.toUtf8().constData(), wallMs, cpuMs, waitMs, othersMs,
                 majorFaults() - m_faultsAtBeat, m_longestWatcherOvershootNs.load() / 1e6,
                 m_longestGapSeenNs.load() / 1e6, m_samples->count);
    for (auto it = m_samples->stacks.cbegin(); it != m_samples->stacks.cend(); ++it)
        std::fprintf(stderr, "  seen %d:\n%s", it.value(), it.key().constData());
    std::fflush(stderr);
}

QByteArray StallProbe::kernelState() const
{
    QByteArray text = "    no answer; ";
    for (const char* name : {"stat", "syscall", "wchan"}) {
        QFile file(
            QStringLiteral("/proc/self/task/%1/%2").arg(m_watchedTid).arg(QLatin1String(name)));
        if (file.open(QIODevice::ReadOnly))
            text += QByteArray(name) + ": " + file.readAll().trimmed().left(160) + "; ";
    }
    return text + '\n';
}

void StallProbe::watch()
{
    while (!m_stop) {
        const long long before = monotonicNs();
        std::this_thread::sleep_for(std::chrono::milliseconds(kSampleEveryMs));
        const long long overshoot = monotonicNs() - before - kSampleEveryMs * 1000000LL;
        if (overshoot > m_longestWatcherOvershootNs.load())
            m_longestWatcherOvershootNs = overshoot;
        const long long gapNs = monotonicNs() - m_lastBeatNs.load();
        if (gapNs > m_longestGapSeenNs.load())
            m_longestGapSeenNs = gapNs;
        if (gapNs / 1000000 < m_thresholdMs / 2)
            continue;
        g_frameCount = -1;
        pthread_kill(m_watched, SIGPROF);
        for (int i = 0; i < 200 && g_frameCount.load() < 0; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const int depth = g_frameCount.load();
        if (depth <= 0) {
            // Not answering: blocked where signals wait (in the kernel, uninterruptible).
            std::lock_guard<std::mutex> hold(m_samples->lock);
            ++m_samples->stacks[kernelState()];
            ++m_samples->count;
            continue;
        }
        char** names = backtrace_symbols(g_frames, depth);
        QByteArray text;
        for (int i = 2; i < depth; ++i)
            text += "    " + QByteArray(names ? names[i] : "?") + '\n';
        std::free(names);
        std::lock_guard<std::mutex> hold(m_samples->lock);
        ++m_samples->stacks[text];
        ++m_samples->count;
    }
}
