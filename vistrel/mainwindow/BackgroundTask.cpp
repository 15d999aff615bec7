#include "vistrel/mainwindow/BackgroundTask.h"

#include <QThread>

BackgroundTask::BackgroundTask(std::function<void()> work, QObject* parent)
    : QObject(parent)
    , m_thread(QThread::create(std::move(work)))
{
    m_thread->setObjectName(QStringLiteral("BackgroundTask"));
    // The thread object lives here: its finished signal, emitted by the thread, arrives queued.
    connect(m_thread, &QThread::finished, this, [this] {
        m_finished = true;
        emit finished();
    });
}

BackgroundTask::~BackgroundTask()
{
    m_thread->wait();
    delete m_thread;
}

void BackgroundTask::start()
{
    m_thread->start(QThread::InheritPriority);
}
