#include "httpserver/ConnectionGuard.h"

#include "comm/GlobalParams.h"
#include "http/server/QHttpConnection.h"
#include "http/server/QHttpRequest.h"
#include "http/server/QHttpResponse.h"
#include "http/server/QHttpServer.h"

#include <QDebug>
#include <QTcpSocket>
#include <QTimerEvent>

namespace vexa::pc {

using qhttp::server::QHttpConnection;

ConnectionGuard::ConnectionGuard(qhttp::server::QHttpServer& server)
    : QObject(&server)
    , m_limits(ServiceLimits::current())
{
    connect(&server, &qhttp::server::QHttpServer::newConnection, this, &ConnectionGuard::admit);
}

bool ConnectionGuard::refuses(const QString& peer) const
{
    // Nothing is logged for a stranger: a flood of them must not flood the log as well.
    if (!GlobalParams::get().isOwnedIpAddr(peer))
        return true;
    if (m_perPeer.value(peer) >= m_limits.connectionsPerPeer) {
        qWarning().noquote() << "Too many connections from" << peer << "- closing the newest";
        return true;
    }
    if (m_total >= m_limits.connectionsInAll) {
        qWarning().noquote() << "Connection limit reached, closing the one from" << peer;
        return true;
    }
    return false;
}

void ConnectionGuard::admit(QHttpConnection* connection)
{
    const QTcpSocket* socket = connection->tcpSocket();
    const QString peer = socket ? socket->peerAddress().toString() : QString();
    if (refuses(peer)) {
        connection->killConnection();
        return;
    }
    count(connection, peer);
    startDeadline(connection);
}

void ConnectionGuard::count(QHttpConnection* connection, const QString& peer)
{
    ++m_total;
    ++m_perPeer[peer];
    connect(connection, &QObject::destroyed, this,
            [this, connection, peer] { forget(connection, peer); });
}

void ConnectionGuard::forget(QHttpConnection* connection, const QString& peer)
{
    --m_total;
    if (--m_perPeer[peer] <= 0)
        m_perPeer.remove(peer);
    stopDeadline(connection);
}

void ConnectionGuard::startDeadline(QHttpConnection* connection)
{
    if (m_deadlines.contains(connection))
        return;
    const int timer = startTimer(m_limits.requestMs, Qt::CoarseTimer);
    m_deadlines.insert(connection, timer);
    m_waiting.insert(timer, connection);
}

void ConnectionGuard::stopDeadline(QHttpConnection* connection)
{
    const int timer = m_deadlines.take(connection);
    if (timer != 0) {
        killTimer(timer);
        m_waiting.remove(timer);
    }
}

void ConnectionGuard::requestArrived(qhttp::server::QHttpRequest* request,
                                     qhttp::server::QHttpResponse* response)
{
    QHttpConnection* connection = request->connection();
    // The body is still to come: the deadline ends once it has arrived.
    connect(request, &qhttp::QHttpAbstractInput::end, this,
            [this, connection] { stopDeadline(connection); });
    // A connection kept open for a next request waits for it under the same deadline.
    connect(response, &qhttp::QHttpAbstractOutput::done, this, [this, connection](bool last) {
        if (!last)
            startDeadline(connection);
    });
}

void ConnectionGuard::timerEvent(QTimerEvent* event)
{
    QHttpConnection* connection = m_waiting.take(event->timerId());
    killTimer(event->timerId());
    if (connection == nullptr)
        return;
    m_deadlines.remove(connection);
    qDebug() << "No whole request in time, closing the connection";
    connection->killConnection();
}

}  // namespace vexa::pc
