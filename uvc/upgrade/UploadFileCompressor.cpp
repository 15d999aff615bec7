#include "uvc/upgrade/UploadFileCompressor.h"

#include "package/LzmaUploadFile.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <limits>

namespace vexa::pc {

bool UploadFileCompressor::fileCompress(const QString& inPath, const QString& outPath)
{
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        qCritical() << "open file failed:" << inPath << in.errorString();
        return false;
    }
    // The head carries the size in 32 bits.
    if (in.size() > qint64(std::numeric_limits<quint32>::max())) {
        qCritical() << "File size is too large:" << in.size();
        return false;
    }
    const QByteArray data = in.readAll();
    in.close();
    qDebug() << "start to encode, file size =" << data.size();

    QByteArray upload;
    const int code = LzmaUploadFile::build(data, &upload);
    if (code != 0) {
        qCritical() << "lzma ecode2 failed, error code =" << code;
        return false;
    }
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly)) {
        qCritical() << "open file failed:" << outPath << out.errorString();
        return false;
    }
    if (out.write(upload) != upload.size() || !out.commit()) {
        qCritical() << "Write file failed:" << out.errorString();
        return false;
    }
    qInfo() << "compress successfully" << inPath << data.size() << "-->"
            << upload.size() - LzmaUploadFile::kHeadSize;
    return true;
}

}  // namespace vexa::pc
