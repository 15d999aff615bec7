#pragma once

#include "logging/LogMessage.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadStorage>

#include <memory>

namespace vexa::pc {

// Base of the process's loggers: formats messages from a line template, applies the level
// threshold and the per-thread backlog, and writes to standard error. Exactly one logger at a
// time may be installed as Qt's message handler; the installer keeps ownership.
//
// A message raised on a thread that is already inside a logger (a warning of the logger
// itself, from a write, a refresh or a rotation) never goes back into a logger: it is written
// straight to standard error, so it neither deadlocks on the logger's lock nor disappears.
class Logger : public QObject
{
    Q_OBJECT

public:
    explicit Logger(QObject* parent = nullptr);
    Logger(const QString& msgFormat, const QString& timestampFormat, QtMsgType minLevel,
           int bufferSize, QObject* parent = nullptr);
    ~Logger() override;

    // Makes this logger the installed one and routes Qt's messages to it.
    void installMsgHandler();

    // Sets a log variable of the calling thread; "{name}" in a template is replaced by value.
    static void set(const QString& name, const QString& value);

    virtual void log(QtMsgType type, const QString& message, const QString& file = QString(),
                     const QString& function = QString(), int line = 0);

    // Drops the calling thread's backlog and/or log variables.
    virtual void clear(bool buffer = true, bool variables = true);

protected:
    // Holds mutex_ and marks the calling thread as inside the logger for its lifetime.
    class Locker
    {
    public:
        Locker();
        ~Locker();
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

    private:
        bool m_wasInside;
    };

    // Called with mutex_ held.
    virtual void write(const LogMessage* message);

    // Every destructor of a derived logger calls this first, so that no message reaches a
    // logger that is half destroyed.
    void uninstallMsgHandler();

    static void writeToStderr(const QString& text);

    QString msg_format_;
    QString timestamp_format_;
    int min_level_ = 0;
    int buffer_size_ = 0;

    static QMutex mutex_;

private:
    static void msgHandler5(QtMsgType type, const QMessageLogContext& context,
                            const QString& message);
    static void msgHandler(QtMsgType type, const QString& message, const QString& file,
                           const QString& function, int line);
    static QHash<QString, QString> threadLogVars();

    using Backlog = QList<std::shared_ptr<LogMessage>>;
    Backlog& backlog();

    // Held by pointer: the slot of a thread can then be emptied when the logger goes away.
    QThreadStorage<Backlog*> buffers_;

    static Logger* default_logger_;
    static QThreadStorage<QHash<QString, QString>> log_vars_;
};

}  // namespace vexa::pc
