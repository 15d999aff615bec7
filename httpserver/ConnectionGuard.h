#pragma once

#include "httpserver/ServiceLimits.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace qhttp::server {
class QHttpConnection;
class QHttpRequest;
class QHttpResponse;
class QHttpServer;
}

namespace vexa::pc {

// Decides on each connection of the local HTTP service as it is accepted: only cameras that
// hold an address of the pool, a few connections per camera and a bounded number in all.
// Anything else is closed at once, before it can hold a descriptor or the service's time. An
// admitted connection must bring a whole request, head and body, within a short deadline of
// its start and of each response's end, or it is closed too: a peer that trickles either in
// holds its connection no longer. Lives on the service's thread, like the server.
class ConnectionGuard : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionGuard(qhttp::server::QHttpServer& server);

    // Called for every request once its head has arrived; the deadline holds until its body
    // has arrived too.
    void requestArrived(qhttp::server::QHttpRequest* request,
                        qhttp::server::QHttpResponse* response);

    // Admitted connections not yet gone, for diagnostics and tests.
    int openConnections() const { return m_total; }

private:
    void admit(qhttp::server::QHttpConnection* connection);
    bool refuses(const QString& peer) const;
    void count(qhttp::server::QHttpConnection* connection, const QString& peer);
    void forget(qhttp::server::QHttpConnection* connection, const QString& peer);
    void startDeadline(qhttp::server::QHttpConnection* connection);
    void stopDeadline(qhttp::server::QHttpConnection* connection);

    const ServiceLimits m_limits;
    QHash<QString, int> m_perPeer;
    int m_total = 0;
    // Admitted connections waiting for a whole request, and the timer id of each.
    QHash<qhttp::server::QHttpConnection*, int> m_deadlines;
    QHash<int, qhttp::server::QHttpConnection*> m_waiting;

protected:
    void timerEvent(QTimerEvent* event) override;
};

}  // namespace vexa::pc
