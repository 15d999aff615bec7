#pragma once

#include "comm/DevRegistry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class QSettings;

namespace vexa::pc {

// What the settings file is to hold: every saved key with its value, and the camera registry.
struct SettingsSnapshot
{
    QList<QPair<QString, QVariant>> values;  // "group/key" -> value
    DevRegistry registry;

    // Writes it into `file` and syncs; a file that cannot be written is logged.
    void writeTo(QSettings& file) const;
};

// Writes snapshots of the settings to their file on a thread of its own, so that the thread
// that changed them (usually the window's) never waits for the disk: a save flushes the file
// to the disk twice (lock file and file). Snapshots that arrive while one is being written are
// folded into the newest; the newest is always written, also when the writer stops.
class SettingsWriter
{
public:
    explicit SettingsWriter(const QString& path);
    // Writes the newest snapshot not yet written, then stops.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    void write(SettingsSnapshot snapshot);

private:
    void run();

    QString m_path;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<SettingsSnapshot> m_pending;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace vexa::pc
