#include "platform/linux/LinuxKernel.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vexa::pc::platform {

// Read unbuffered, a little at a time: QIODevice::read(limit) sets aside the whole limit first, a
// mebibyte for every descriptors file of every scan, where the file holds a few hundred bytes
// and an attribute a few.
QByteArray LinuxKernel::readSysfsFile(const QString& path, qint64 limit)
{
    constexpr qint64 kChunk = 512;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QByteArray content;
    while (content.size() < limit) {
        const QByteArray chunk = file.read(std::min(kChunk, limit - content.size()));
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    return content;
}

QString LinuxKernel::canonicalSysfsPath(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

}  // namespace vexa::pc::platform
