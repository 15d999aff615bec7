#include "httpserver/FileDigests.h"

#include "httpserver/FileStamp.h"
#include "httpserver/StampedMemory.h"

#include "package/FileMd5.h"

#include <QFile>

#include <atomic>

namespace vexa::pc {

namespace {

StampedMemory<QByteArray> g_digests;  // by path
std::atomic<int> g_computed{0};

}  // namespace

QByteArray FileDigests::md5Hex(QFile& file, const std::atomic<bool>* stop)
{
    const auto stamp = FileStamp::ofOpen(file);
    if (stamp) {
        if (const auto known = g_digests.recall(file.fileName(), *stamp))
            return *known;
    }
    ++g_computed;
    const QByteArray digest = FileMd5::hex(file, stop);
    // Kept only when the file did not change while it was read.
    const auto after = FileStamp::ofOpen(file);
    if (stamp && after && *after == *stamp && !digest.isEmpty())
        g_digests.keep(file.fileName(), *stamp, digest);
    return digest;
}

int FileDigests::digestsComputed()
{
    return g_computed.load();
}

}  // namespace vexa::pc
