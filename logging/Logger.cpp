#include "logging/Logger.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <cstdio>
#include <cstdlib>

namespace vexa::pc {

QMutex Logger::mutex_;
Logger* Logger::default_logger_ = nullptr;
QThreadStorage<QHash<QString, QString>> Logger::log_vars_;

namespace {

// Serialises the handler for the whole process and guards default_logger_.
QRecursiveMutex& handlerMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

// Catches a message raised while the handler is already logging on this thread.
QMutex& reentryGuard()
{
    static QMutex guard;
    return guard;
}

thread_local bool t_insideLogger = false;

}  // namespace

Logger::Locker::Locker()
    : m_wasInside(t_insideLogger)
{
    // Marked before locking: a message raised while waiting would otherwise re-enter.
    t_insideLogger = true;
    mutex_.lock();
}

Logger::Locker::~Locker()
{
    mutex_.unlock();
    t_insideLogger = m_wasInside;
}

Logger::Logger(QObject* parent)
    : Logger(QStringLiteral("{timestamp} {type} {msg}"), QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"),
             QtDebugMsg, 0, parent)
{
}

Logger::Logger(const QString& msgFormat, const QString& timestampFormat, QtMsgType minLevel,
               int bufferSize, QObject* parent)
    : QObject(parent)
    , msg_format_(msgFormat)
    , timestamp_format_(timestampFormat)
    , min_level_(static_cast<int>(minLevel))
    , buffer_size_(bufferSize)
{
}

Logger::~Logger()
{
    uninstallMsgHandler();
    Locker lock;
    buffers_.setLocalData(nullptr);
}

void Logger::installMsgHandler()
{
    QMutexLocker locker(&handlerMutex());
    default_logger_ = this;
    qInstallMessageHandler(&Logger::msgHandler5);
}

void Logger::uninstallMsgHandler()
{
    QMutexLocker locker(&handlerMutex());
    if (default_logger_ != this)
        return;
    qInstallMessageHandler(nullptr);
    default_logger_ = nullptr;
}

void Logger::set(const QString& name, const QString& value)
{
    Locker lock;
    log_vars_.localData().insert(name, value);
}

void Logger::clear(bool buffer, bool variables)
{
    Locker lock;
    if (buffer && buffers_.hasLocalData())
        buffers_.setLocalData(nullptr);
    if (variables && log_vars_.hasLocalData())
        log_vars_.localData().clear();
}

QHash<QString, QString> Logger::threadLogVars()
{
    return log_vars_.hasLocalData() ? log_vars_.localData() : QHash<QString, QString>();
}

void Logger::log(QtMsgType type, const QString& message, const QString& file,
                 const QString& function, int line)
{
    Locker lock;
    if (buffer_size_ <= 0) {
        if (static_cast<int>(type) >= min_level_) {
            const LogMessage logMessage(type, message, threadLogVars(), file, function, line);
            write(&logMessage);
        }
        return;
    }
    // With a backlog, info ranks with debug: it is held back like the least urgent messages.
    Backlog& backlog = this->backlog();
    backlog.append(
        std::make_shared<LogMessage>(type, message, threadLogVars(), file, function, line));
    while (backlog.size() > buffer_size_)
        backlog.removeFirst();
    const int level = type == QtInfoMsg ? 0 : static_cast<int>(type);
    if (level < min_level_)
        return;
    while (!backlog.isEmpty())
        write(backlog.takeFirst().get());
}

Logger::Backlog& Logger::backlog()
{
    if (!buffers_.hasLocalData() || !buffers_.localData())
        buffers_.setLocalData(new Backlog);
    return *buffers_.localData();
}

void Logger::write(const LogMessage* message)
{
    writeToStderr(message->toString(msg_format_, timestamp_format_));
}

void Logger::writeToStderr(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void Logger::msgHandler5(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    msgHandler(type, message, QString::fromUtf8(context.file), QString::fromUtf8(context.function),
               context.line);
}

void Logger::msgHandler(QtMsgType type, const QString& message, const QString& file,
                        const QString& function, int line)
{
    if (t_insideLogger) {
        // Raised by a logger on this thread while it holds mutex_: taking any lock here
        // could deadlock, and the message must not be lost either.
        writeToStderr(message + QLatin1Char('\n'));
    } else {
        QMutexLocker locker(&handlerMutex());
        if (default_logger_ && reentryGuard().tryLock()) {
            default_logger_->log(type, message, file, function, line);
            reentryGuard().unlock();
        } else {
            writeToStderr(message + QLatin1Char('\n'));
        }
    }
    if (type == QtFatalMsg)
        std::abort();
}

}  // namespace vexa::pc
