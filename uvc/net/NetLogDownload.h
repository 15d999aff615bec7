#pragma once

#include "http/HttpTypes.h"
#include "uvc/net/NetExchange.h"

#include <QByteArray>
#include <QDateTime>
#include <QSaveFile>
#include <QString>

namespace vexa::pc {

// A camera's log archive as it arrives: written under a temporary name in the log folder and
// renamed into place only when the whole body of a 200 answer is there; otherwise nothing is
// left behind and an older file of the same name stays as it was.
class NetLogDownload : public NetResponseSink
{
public:
    // `folder` ends with "/"; `devUuid` names the archive when the camera gives no name.
    NetLogDownload(QString folder, QByteArray devUuid);

    bool begin(qhttp::client::QHttpResponse& response) override;
    bool chunk(const QByteArray& data) override;
    void finish(const qhttp::client::QHttpResponse& response) override;

    // The archive is complete and in place.
    bool stored() const { return m_stored; }

    // The local time as "yyyyMMdd_hhmmss_", then the last path component of the camera's
    // "file-name" header reduced to safe characters, or without that header the id in
    // upper-case hexadecimal and ".tar.gz".
    static QString fileNameFor(const qhttp::THeaderHash& headers, const QByteArray& devUuid,
                               const QDateTime& now);

private:
    QString m_folder;
    QByteArray m_devUuid;
    QSaveFile m_file;
    bool m_stored = false;
};

}  // namespace vexa::pc
