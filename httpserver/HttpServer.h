#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace qhttp::server {
class QHttpServer;
}

namespace vexa::pc {

class ConnectionGuard;

// The local HTTP service from which a camera upgrading over its USB network link fetches its
// package and to which it reports its progress. It answers only cameras of the address pool
// and serves only verified packages of the local firmware store. Requests are handled on the
// thread it lives on; what reads whole packages (verification, the reduced twin, digests) runs
// on a thread of its own (PackageChecks), so that other cameras are answered meanwhile.
//
// The main window creates it without parent, moves it to its HTTP-service thread, runs
// initServer() when that thread starts and deletes it (deleteLater) when the thread finishes;
// the listener goes with it, and package checks in progress are stopped and waited for.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    // Admitted connections not yet gone (none before initServer()), for diagnostics and
    // tests; on the service's thread.
    int openConnections() const;

signals:
    void errorOccurred(QString error);

public slots:
    // Listens on every IPv4 address at the setting host_port; logs, and stays silent, when the
    // port cannot be bound.
    void initServer();
    void stopServer();

private:
    std::unique_ptr<qhttp::server::QHttpServer> m_server;
    ConnectionGuard* m_guard = nullptr;  // a child of m_server
};

}  // namespace vexa::pc
