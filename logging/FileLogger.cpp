#include "logging/FileLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimerEvent>

namespace vexa::pc {

namespace {

QString backupName(const QString& fileName, int number)
{
    return QStringLiteral("%1.%2").arg(fileName).arg(number);
}

}  // namespace

FileLogger::FileLogger(QSettings* settings, int refreshPeriodMs, QObject* parent)
    : Logger(parent)
    , settings_(settings)
{
    if (refreshPeriodMs > 0)
        refresh_timer_.start(refreshPeriodMs, this);
    flush_timer_.start(kFlushIntervalMs, this);
    refreshSettings();
}

FileLogger::~FileLogger()
{
    uninstallMsgHandler();
    refresh_timer_.stop();
    flush_timer_.stop();
    Locker lock;
    closeFile();
}

QString FileLogger::fileName() const
{
    Locker lock;
    return file_name_;
}

void FileLogger::refreshSettings()
{
    Locker lock;
    const QString previousName = file_name_;
    settings_->sync();
    readSettings();
    if (previousName.isNull() || previousName != file_name_) {
        writeToStderr(QStringLiteral("Logging to %1\n").arg(file_name_));
        closeFile();
        open();
    }
}

void FileLogger::readSettings()
{
    // A relative name (also the empty one) is taken against the configuration file's folder.
    const QString folder = QFileInfo(settings_->fileName()).absolutePath();
    const QString name = settings_->value(QStringLiteral("filename")).toString();
    file_name_ = QFileInfo(name).isAbsolute() ? name
                                              : QDir::cleanPath(folder + QLatin1Char('/') + name);
    max_size_ = settings_->value(QStringLiteral("max_size"), 0).toLongLong();
    max_backups_ = settings_->value(QStringLiteral("max_backups"), 0).toInt();
    msg_format_ =
        settings_->value(QStringLiteral("msg_format"), QStringLiteral("{timestamp} {type} {msg}"))
            .toString();
    timestamp_format_ = settings_
                            ->value(QStringLiteral("timestamp_format"),
                                    QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                            .toString();
    min_level_ = settings_->value(QStringLiteral("min_level"), 0).toInt();
    buffer_size_ = settings_->value(QStringLiteral("buffer_size"), 0).toInt();
}

void FileLogger::open()
{
    if (file_name_.isEmpty()) {
        qWarning("Name of logFile is empty");
        return;
    }
    auto file = std::make_unique<QFile>(file_name_);
    QDir().mkpath(QFileInfo(file_name_).absolutePath());
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qWarning("Cannot open log file %s: %s", qPrintable(file_name_),
                 qPrintable(file->errorString()));
        return;
    }
    file_ = std::move(file);
}

void FileLogger::closeFile()
{
    if (file_)
        file_->close();
    file_.reset();
}

void FileLogger::write(const LogMessage* message)
{
    if (!file_) {
        Logger::write(message);
        return;
    }
    file_->write(message->toString(msg_format_, timestamp_format_).toLocal8Bit());
    const QtMsgType type = message->getType();
    if (type == QtCriticalMsg || type == QtFatalMsg || type == QtInfoMsg)
        file_->flush();
    if (file_->error() != QFileDevice::NoError) {
        qWarning("Cannot write to log file %s: %s", qPrintable(file_name_),
                 qPrintable(file_->errorString()));
        closeFile();
        Logger::write(message);
    }
}

void FileLogger::flush()
{
    Locker lock;
    if (!file_)
        return;
    file_->flush();
    if (max_size_ > 0 && file_->size() >= max_size_) {
        closeFile();
        rotate();
        open();
    }
}

void FileLogger::rotate()
{
    int count = 0;
    while (QFile::exists(backupName(file_name_, count + 1)))
        ++count;
    if (max_backups_ > 0 && count >= max_backups_) {
        for (int number = count; number >= max_backups_; --number)
            QFile::remove(backupName(file_name_, number));
        count = max_backups_ - 1;
    }
    for (int number = count; number >= 1; --number)
        QFile::rename(backupName(file_name_, number), backupName(file_name_, number + 1));
    QFile::rename(file_name_, backupName(file_name_, 1));
}

void FileLogger::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == refresh_timer_.timerId())
        refreshSettings();
    else if (event->timerId() == flush_timer_.timerId())
        flush();
    else
        Logger::timerEvent(event);
}

}  // namespace vexa::pc
