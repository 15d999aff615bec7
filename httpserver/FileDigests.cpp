#include "httpserver/FileDigests.h"

#include "httpserver/FileStamp.h"
#include "httpserver/StampedMemory.h"

#include <QCryptographicHash>
#include <QFile>

#include <atomic>

namespace vexa::pc {

namespace {

StampedMemory<QByteArray> g_digests;  // by path
std::atomic<int> g_computed{0};

constexpr qint64 kPiece = 1024 * 1024;

// The whole file from its start, a piece at a time, so that `stop` is seen between pieces.
QByteArray md5Of(QFile& file, const std::atomic<bool>* stop)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.seek(0))
        return QByteArray();
    QByteArray piece(int(kPiece), Qt::Uninitialized);
    for (;;) {
        if (stop && stop->load())
            return QByteArray();
        const qint64 got = file.read(piece.data(), kPiece);
        if (got < 0)
            return QByteArray();
        if (got == 0)
            return hash.result().toHex();
        hash.addData(piece.constData(), int(got));
    }
}

}  // namespace

QByteArray FileDigests::md5Hex(QFile& file, const std::atomic<bool>* stop)
{
    const auto stamp = FileStamp::ofOpen(file);
    if (stamp) {
        if (const auto known = g_digests.recall(file.fileName(), *stamp))
            return *known;
    }
    ++g_computed;
    const QByteArray digest = md5Of(file, stop);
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
