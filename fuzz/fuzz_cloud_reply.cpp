// The firmware-query server's answer as the package downloader takes it: the downloader asks
// over a local socket, and a peer of this process answers with status 200 and the input's bytes
// after the first as the body. The first byte picks the package asked for (bit 0: firmware,
// else an installer). An answer the downloader accepts must give a package name that is one
// safe file name.
#include "fuzz/support/FuzzSupport.h"

#include "comm/GlobalParams.h"
#include "download/PkgDownloader.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include <cstdlib>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

// Answers every connection with the response it was last given, then closes it.
class Peer
{
public:
    Peer()
    {
        const QString path = ScratchDir::file(QStringLiteral("cloud.sock"));
        QLocalServer::removeServer(path);
        if (!m_server.listen(path))
            std::abort();  // a harness that cannot listen would only report false coverage
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                socket->write(m_response);
                socket->disconnectFromServer();
                QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                 &QObject::deleteLater);
            }
        });
    }

    QString url() const { return QUrl::fromLocalFile(m_server.fullServerName()).toString(); }
    void answerWith(const QByteArray& body)
    {
        m_response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    QLocalServer m_server;
    QByteArray m_response;
};

Peer& peer()
{
    static Peer* const made = [] {
        qputenv("XDG_DATA_HOME", QFile::encodeName(ScratchDir::file(QStringLiteral("home"))));
        auto* created = new Peer;  // lives as long as the process
        GlobalParams::get().fw_query_url = created->url();
        return created;
    }();
    return *made;
}

bool isOneSafeName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    if (size == 0)
        return 0;
    const bool firmware = (data[0] & 1) != 0;
    peer().answerWith(QByteArray(reinterpret_cast<const char*>(data) + 1, int(size) - 1));
    PkgDownloader downloader;
    downloader.pkgQueryInfo = {
        {QStringLiteral("product"), QStringLiteral("Kalven_vuro_2P")},
        {QStringLiteral("branch"), QStringLiteral("XB_E")},
        {QStringLiteral("platform"), QStringLiteral("SSC339G")},
        {QStringLiteral("status"), QStringLiteral("release")},
        {QStringLiteral("version"), QStringLiteral("1.0.0.0")},
        {QStringLiteral("seqid"), QStringLiteral("1")},
        {QStringLiteral("pkg_type"), firmware ? 1 : 0},
    };
    if (downloader.queryLatestFwInfo()) {
        const QString name = downloader.getPkgName();
        if (!isOneSafeName(name) || (firmware && !name.endsWith(QLatin1String(".bin"))))
            std::abort();
    }
    drainEvents();
    return 0;
}
