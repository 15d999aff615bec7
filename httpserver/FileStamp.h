#pragma once

#include <QString>

#include <optional>

#include <sys/stat.h>

class QFile;

namespace vexa::pc {

// What tells one state of a file from another: another file in its place, another size, a
// later modification or status change. What is learnt from reading a file is remembered with
// its stamp and holds as long as the file shows the same one.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }

    // The stamp of an open file, or of the file a path names now; none when it cannot be read.
    static std::optional<FileStamp> ofOpen(const QFile& file);
    static std::optional<FileStamp> ofPath(const QString& path);
};

}  // namespace vexa::pc
