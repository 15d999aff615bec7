#pragma once

#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace vexa::pc {

// A C stream onto a file that appears under its real name only when commit() succeeds.
// Libraries that write through FILE* (bzip2) use it like QSaveFile: the bytes go to a
// temporary file in the target folder, commit() flushes, closes and renames it, and
// destroying the object without a successful commit() removes the temporary file and leaves
// any existing file at the path untouched.
class StdioSaveFile
{
public:
    explicit StdioSaveFile(const QString& path);
    ~StdioSaveFile();
    StdioSaveFile(const StdioSaveFile&) = delete;
    StdioSaveFile& operator=(const StdioSaveFile&) = delete;

    bool open();
    // Valid between a successful open() and commit().
    FILE* stream() const { return m_stream; }
    bool commit();
    QString errorString() const;

private:
    QSaveFile m_file;
    FILE* m_stream = nullptr;
    QString m_error;
};

}  // namespace vexa::pc
