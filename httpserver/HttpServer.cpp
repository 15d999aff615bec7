#include "httpserver/HttpServer.h"

#include "httpserver/ConnectionGuard.h"
#include "httpserver/HttpServerReqMapper.h"
#include "httpserver/PackageChecks.h"

#include "comm/GlobalParams.h"
#include "http/server/QHttpServer.h"

#include <QDebug>
#include <QHostAddress>
#include <QThread>

namespace vexa::pc {

namespace {

// A connection is closed this long after it was accepted, whatever it is doing: long enough
// for a whole package to cross the camera's link, short enough that a peer that never
// completes its exchange does not hold the service.
constexpr quint32 kConnectionLifetimeMs = 300000;

}  // namespace

HttpServer::HttpServer(QObject* parent)
    : QObject(parent)
{
}

HttpServer::~HttpServer()
{
    // Package checks still running for requests of this service end first: their answers
    // would go to requests that end with it.
    PackageChecks::drain();
}

void HttpServer::initServer()
{
    qDebug() << "Thread =" << QThread::currentThread();
    if (m_server)
        return;
    m_server = std::make_unique<qhttp::server::QHttpServer>();
    const quint16 port = GlobalParams::get().host_port;
    // Peers of an IPv4-only listener read as plain dotted text, which is what the address
    // pool holds.
    const QHostAddress address(QHostAddress::AnyIPv4);
    qDebug().noquote() << "Http server address =" << address.toString() << "port =" << port;
    m_server->setTimeOut(kConnectionLifetimeMs);
    // A child of the server: it goes with the server and its connections.
    auto* guard = new ConnectionGuard(*m_server);
    m_guard = guard;
    const bool listening = m_server->listen(
        address, port,
        [guard](qhttp::server::QHttpRequest* request, qhttp::server::QHttpResponse* response) {
            guard->requestArrived(request, response);
            new HttpServerReqMapper(request, response);
        });
    qDebug().noquote() << "Http server listen =" << (listening ? "true" : "false");
    if (!m_server->isListening())
        qCritical().noquote() << "Start http server failed:" << m_server->errorString();
}

int HttpServer::openConnections() const
{
    return m_guard ? m_guard->openConnections() : 0;
}

void HttpServer::stopServer()
{
    if (m_server)
        m_server->stopListening();
}

}  // namespace vexa::pc
