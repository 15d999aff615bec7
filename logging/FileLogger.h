#pragma once

#include "logging/Logger.h"

#include <QBasicTimer>
#include <QFile>

#include <memory>

class QSettings;

namespace vexa::pc {

// Logger that appends to a file named by a logging configuration (keys filename, max_size,
// max_backups, msg_format, timestamp_format, min_level, buffer_size of the settings' current
// group), re-reads that configuration periodically and rotates the file by size.
// The settings object is not owned and must outlive the logger; the logger's timers need the
// event loop of the thread it lives on.
class FileLogger : public Logger
{
    Q_OBJECT

public:
    static constexpr int kFlushIntervalMs = 1000;

    FileLogger(QSettings* settings, int refreshPeriodMs = 10000, QObject* parent = nullptr);
    ~FileLogger() override;

    // Re-reads the configuration; reopens the file when its name changed.
    void refreshSettings();

    // The flush timer's work: flushes the file and rotates it once it reached max_size.
    void flush();

    QString fileName() const;

protected:
    void write(const LogMessage* message) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The helpers below run with mutex_ held.
    void readSettings();
    void open();
    void closeFile();
    void rotate();

    QString file_name_;
    qint64 max_size_ = 0;
    int max_backups_ = 0;
    QSettings* settings_;
    std::unique_ptr<QFile> file_;
    QBasicTimer refresh_timer_;
    QBasicTimer flush_timer_;
};

}  // namespace vexa::pc
