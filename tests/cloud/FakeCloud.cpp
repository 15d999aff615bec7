#include "tests/cloud/FakeCloud.h"

#include "cloud/StatisticsServer.h"
#include "comm/GlobalParams.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

namespace vexa::pc::test {

FakeCloud::FakeCloud(const QStringList& arguments)
    // PeerProcess starts scripts of tests/http; the fake cloud lives beside this file.
    : m_process(QStringLiteral("../cloud/fake_cloud.py"), arguments)
{
    m_port = m_process.waitForPort();
}

QString FakeCloud::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

QString FakeCloud::queryUrl() const
{
    return url(QStringLiteral("/firmware/dev_query/"));
}

bool FakeCloud::configure(const QStringList& arguments)
{
    const QByteArray line =
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    const QStringList printed = m_process.command({QString::fromUtf8(line)});
    // Every request so far was printed before the confirmation.
    m_forgotten = m_process.lines(QStringLiteral("REQUEST")).size();
    return printed.contains(QStringLiteral("CONFIGURED"));
}

void FakeCloud::becomeTheCloud() const
{
    StatisticsServer::setBaseForTesting(url());
    GlobalParams::get().fw_query_url = queryUrl();
}

QList<QJsonObject> FakeCloud::requests()
{
    QList<QJsonObject> out;
    const QStringList lines = m_process.lines(QStringLiteral("REQUEST"));
    for (int i = m_forgotten; i < lines.size(); ++i)
        out.append(QJsonDocument::fromJson(lines[i].toUtf8()).object());
    return out;
}

QList<QJsonObject> FakeCloud::requestsTo(const QString& path)
{
    QList<QJsonObject> out;
    for (const QJsonObject& request : requests()) {
        if (request.value(QStringLiteral("path")).toString() == path)
            out.append(request);
    }
    return out;
}

QJsonObject FakeCloud::lastActionReport(const QString& action)
{
    QJsonObject found;
    for (const QJsonObject& request : requests()) {
        const QJsonObject body =
            QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
        if (body.value("action").toString() == action)
            found = body;
    }
    return found;
}

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

}  // namespace vexa::pc::test
