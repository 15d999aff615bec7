#pragma once

#include "http/server/QHttpServer.h"

#include <QLocalServer>
#include <QTcpServer>

namespace qhttp::server {

class QHttpServerPrivate
{
public:
    // A listener that hands each accepted socket handle to the server instead of queueing it.
    template <class Listener, class Handle>
    class BackendServer : public Listener
    {
    public:
        explicit BackendServer(QHttpServer* server)
            : Listener(server)
            , m_server(server)
        {
        }

    protected:
        void incomingConnection(Handle handle) override
        {
            QHttpServerPrivate::accept(m_server, qintptr(handle));
        }

    private:
        QHttpServer* const m_server;
    };

    using TcpListener = BackendServer<QTcpServer, qintptr>;
    using LocalListener = BackendServer<QLocalServer, quintptr>;

    static void accept(QHttpServer* server, qintptr handle) { server->incomingConnection(handle); }

    void deleteTcpListener();
    void deleteLocalListener();

    quint32 timeOut = 0;
    QHttpServer::THandler handler;
    TBackend backend = kBackendTcp;
    TcpListener* tcpServer = nullptr;
    LocalListener* localServer = nullptr;
};

}  // namespace qhttp::server
