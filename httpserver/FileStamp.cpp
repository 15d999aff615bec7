#include "httpserver/FileStamp.h"

#include <QFile>

#include <tuple>

namespace vexa::pc {

namespace {

FileStamp stampOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const
{
    const auto key = [](const FileStamp& s) {
        return std::tie(s.device, s.inode, s.size, s.modified.tv_sec, s.modified.tv_nsec,
                        s.changed.tv_sec, s.changed.tv_nsec);
    };
    return key(*this) == key(other);
}

std::optional<FileStamp> FileStamp::ofOpen(const QFile& file)
{
    struct stat info
    {
    };
    if (::fstat(file.handle(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

std::optional<FileStamp> FileStamp::ofPath(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

}  // namespace vexa::pc
