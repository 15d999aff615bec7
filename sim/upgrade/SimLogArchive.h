#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace vexa::pc::sim {

// The camera's packed log: a POSIX tar archive of the given files in a gzip file. The camera
// has no compressor to spare for its logs, so the gzip member holds the archive in stored
// (uncompressed) deflate blocks; any gzip reader takes it.
class SimLogArchive
{
public:
    using Entry = QPair<QByteArray, QByteArray>;  // name inside the archive, content

    static QByteArray build(const QList<Entry>& files);

private:
    static QByteArray tar(const QList<Entry>& files);
    static QByteArray gzipStored(const QByteArray& data);
};

}  // namespace vexa::pc::sim
