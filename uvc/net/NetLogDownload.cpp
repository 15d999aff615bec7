#include "uvc/net/NetLogDownload.h"

#include "package/PackageNaming.h"

#include "http/client/QHttpResponse.h"

#include <QDebug>

namespace vexa::pc {

NetLogDownload::NetLogDownload(QString folder, QByteArray devUuid)
    : m_folder(std::move(folder))
    , m_devUuid(std::move(devUuid))
{
}

QString NetLogDownload::fileNameFor(const qhttp::THeaderHash& headers, const QByteArray& devUuid,
                                    const QDateTime& now)
{
    const QString prefix = now.toString(QStringLiteral("yyyyMMdd_hhmmss_"));
    const auto name = headers.constFind(QByteArrayLiteral("file-name"));
    if (name == headers.constEnd())
        return prefix + QString::fromLatin1(devUuid.toHex().toUpper()) + QStringLiteral(".tar.gz");
    // The camera's name must not lead out of the log folder or name anything but one file.
    const QString last = PackageNaming::fileNameOf(QString::fromUtf8(name.value()));
    return prefix + PackageNaming::safeComponent(last);
}

bool NetLogDownload::begin(qhttp::client::QHttpResponse& response)
{
    const QString path = m_folder
                         + fileNameFor(response.headers(), m_devUuid, QDateTime::currentDateTime());
    qDebug() << "Log file path =" << path;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly)) {
        qCritical() << "Open file failed";
        return false;
    }
    return true;
}

bool NetLogDownload::chunk(const QByteArray& data)
{
    if (m_file.write(data) == data.size())
        return true;
    qCritical().noquote() << "Write file failed:" << m_file.fileName() << m_file.errorString();
    return false;
}

void NetLogDownload::finish(const qhttp::client::QHttpResponse& response)
{
    qDebug() << "File size received =" << m_file.size();
    if (response.status() != qhttp::kStatusOk || !response.isSuccessful()) {
        qCritical() << "Log download failed, status =" << response.status()
                    << "complete =" << response.isSuccessful();
        m_file.cancelWriting();
        return;
    }
    m_stored = m_file.commit();
    if (!m_stored)
        qCritical().noquote() << "Save file failed:" << m_file.fileName() << m_file.errorString();
}

}  // namespace vexa::pc
