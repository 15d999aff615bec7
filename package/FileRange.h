#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>

namespace vexa::pc {

// Byte ranges of package files. A range counts only when every byte of it was read (or
// written): a short read or write is a failure, never a silently shorter copy.
class FileRange
{
public:
    // Module data is copied in pieces of this size.
    static constexpr qint64 kModuleChunk = 2048;

    // Reads exactly length bytes from offset into *data.
    static bool read(QIODevice* source, qint64 offset, qint64 length, QByteArray* data);
    // Copies length bytes from offset of source to the current position of target, chunk
    // bytes at a time.
    static bool copy(QIODevice* source, qint64 offset, qint64 length, QIODevice* target,
                     qint64 chunk);
    // Writes all of data.
    static bool write(QIODevice* target, const QByteArray& data);
    // Opens a file that appears under its name only on commit(). Unbuffered, because a
    // buffered QSaveFile drops the rest of a partly failed write (a full disk) and still
    // commits; unbuffered, every write reports what really reached the file.
    static bool openForWrite(QSaveFile& file);
    // CRC-32 of the range; 0 for an empty range (the checksum helpers read "length 0" as
    // "to the end").
    static quint32 crc32(QIODevice* source, quint32 offset, quint32 length, bool* ok);
};

}  // namespace vexa::pc
