#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

// The camera's flash as the file transfers see it: whole files by their path on the camera,
// shared by the main system and the upgrade program. Like a flash file system it holds any
// number of files up to its capacity in bytes. A file is replaced only when a new one is
// complete, so a transfer that breaks off leaves the old file. Not thread-safe: the owning
// camera serialises access.
class SimFileStore
{
public:
    static constexpr uint32_t kCapacity = 256u << 20;
    // One file may take the whole room.
    static constexpr uint32_t kMaxFileSize = kCapacity;

    // False when the file does not fit in the room left.
    bool put(const QString& path, const QByteArray& data, uint8_t flags = 0);
    std::optional<QByteArray> get(const QString& path) const;
    // The flags the file was uploaded with (4: an "lzma" upload file); 0 when absent.
    uint8_t flags(const QString& path) const;
    bool remove(const QString& path);
    QStringList paths() const { return m_files.keys(); }

private:
    struct File
    {
        QByteArray data;
        uint8_t flags = 0;
    };
    QMap<QString, File> m_files;
    qint64 m_used = 0;  // bytes of all files
};

}  // namespace vexa::pc::sim
