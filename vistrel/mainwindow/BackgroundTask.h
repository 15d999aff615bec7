#pragma once

#include <QObject>

#include <functional>

class QThread;

// One piece of blocking work of a window (camera requests, file checks) on a thread of its
// own, so that the window's thread only waits for it in an event loop, and never on a pool
// that other blocking jobs could fill. `finished` comes on the thread that made the task. The
// work must end by itself; the destructor waits for it.
class BackgroundTask : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundTask(std::function<void()> work, QObject* parent = nullptr);
    ~BackgroundTask() override;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    void start();
    bool isFinished() const { return m_finished; }

signals:
    void finished();

private:
    QThread* m_thread;
    bool m_finished = false;
};
