#include "tests/package/LogCapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace vexa::pc::test {

namespace {

struct Captured
{
    QMutex mutex;
    QList<QPair<QtMsgType, QString>> messages;
    QtMessageHandler previous = nullptr;
    std::function<void(QtMsgType, const QString&)> hook;
};

Captured& captured()
{
    static Captured instance;
    return instance;
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Captured& state = captured();
    QtMessageHandler previous = nullptr;
    std::function<void(QtMsgType, const QString&)> hook;
    {
        QMutexLocker locker(&state.mutex);
        state.messages.append({type, message});
        previous = state.previous;
        hook = state.hook;
    }
    if (previous)
        previous(type, context, message);
    if (hook)
        hook(type, message);
}

}  // namespace

LogCapture::LogCapture()
{
    QMutexLocker locker(&captured().mutex);
    captured().messages.clear();
    captured().previous = qInstallMessageHandler(&handler);
}

LogCapture::~LogCapture()
{
    QMutexLocker locker(&captured().mutex);
    qInstallMessageHandler(captured().previous);
    captured().previous = nullptr;
    captured().hook = nullptr;
}

void LogCapture::onMessage(std::function<void(QtMsgType, const QString&)> hook)
{
    QMutexLocker locker(&captured().mutex);
    captured().hook = std::move(hook);
}

QStringList LogCapture::messages(QtMsgType type) const
{
    QMutexLocker locker(&captured().mutex);
    QStringList out;
    for (const auto& message : qAsConst(captured().messages)) {
        if (message.first == type)
            out.append(message.second);
    }
    return out;
}

QString LogCapture::firstCritical() const
{
    const QStringList critical = messages(QtCriticalMsg);
    return critical.isEmpty() ? QString() : critical.first();
}

}  // namespace vexa::pc::test
