#include "package/FileRange.h"

#include "comm/Util.h"

#include <algorithm>
#include <limits>

namespace vexa::pc {

bool FileRange::read(QIODevice* source, qint64 offset, qint64 length, QByteArray* data)
{
    if (length < 0 || length > std::numeric_limits<int>::max() || !source->seek(offset))
        return false;
    *data = source->read(length);
    return data->size() == length;
}

bool FileRange::copy(QIODevice* source, qint64 offset, qint64 length, QIODevice* target,
                     qint64 chunk)
{
    if (length < 0 || !source->seek(offset))
        return false;
    QByteArray buffer;
    while (length > 0) {
        const qint64 piece = std::min(length, chunk);
        buffer = source->read(piece);
        if (buffer.size() != piece || !write(target, buffer))
            return false;
        length -= piece;
    }
    return true;
}

bool FileRange::write(QIODevice* target, const QByteArray& data)
{
    return target->write(data) == data.size();
}

bool FileRange::openForWrite(QSaveFile& file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

quint32 FileRange::crc32(QIODevice* source, quint32 offset, quint32 length, bool* ok)
{
    *ok = true;
    return length == 0 ? 0 : Util::crc32ForFile(source, offset, length, ok);
}

}  // namespace vexa::pc
