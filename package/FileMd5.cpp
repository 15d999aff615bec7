#include "package/FileMd5.h"

#include <QCryptographicHash>
#include <QIODevice>

namespace vexa::pc {

namespace {

constexpr qint64 kPiece = 1024 * 1024;

}  // namespace

QByteArray FileMd5::hex(QIODevice& file, const std::atomic<bool>* stop)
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

}  // namespace vexa::pc
