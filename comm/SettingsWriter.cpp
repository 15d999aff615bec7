#include "comm/SettingsWriter.h"

#include <QDebug>
#include <QSettings>

namespace vexa::pc {

void SettingsSnapshot::writeTo(QSettings& file) const
{
    for (const auto& value : values)
        file.setValue(value.first, value.second);
    registry.save(file);
    file.sync();
    // status() keeps the first error this object met, which may be a format error of the file
    // as it was read: only an access error, or a file that cannot be written, loses the save.
    if (file.status() == QSettings::AccessError || !file.isWritable())
        qWarning() << "Cannot write settings file" << file.fileName();
}

SettingsWriter::SettingsWriter(const QString& path)
    : m_path(path)
    , m_thread([this] { run(); })
{
}

SettingsWriter::~SettingsWriter()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SettingsWriter::write(SettingsSnapshot snapshot)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_pending = std::move(snapshot);
    }
    m_wake.notify_one();
}

void SettingsWriter::run()
{
    // Made on this thread: the file object is used here only.
    QSettings file(m_path, QSettings::IniFormat);
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_stop || m_pending.has_value(); });
        if (!m_pending)
            return;
        const SettingsSnapshot snapshot = std::move(*m_pending);
        m_pending.reset();
        hold.unlock();
        snapshot.writeTo(file);
        hold.lock();
    }
}

}  // namespace vexa::pc
