#pragma once

// The local HTTP service on a thread of its own, as the main window runs it, with a private
// data folder whose address pool lies on loopback (127.0.N.10), the local firmware store, and
// a camera peer (camera_peer.py) that talks to it from a chosen source address.

#include "tests/http/PeerProcess.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QThread>

#include <functional>

namespace vexa::pc {
class HttpServer;
}

namespace vexa::pc::test {

// The pool address a camera holds during the tests, and one of the pool that nobody owns.
extern const QString kCameraAddress;       // 127.0.0.10
extern const QString kUnownedPoolAddress;  // 127.0.1.10

// Once per process, before the first use of GlobalParams: the private data folder, the pool on
// 127.0., and kCameraAddress handed to a camera.
void setUpServiceEnvironment();

// A free TCP port on every IPv4 address (free when asked; nobody holds it afterwards).
quint16 freePort();

// The service thread: created, started and ended as the main window does it.
class ServiceThread
{
public:
    // Starts the service at `port` (written to the setting host_port first).
    explicit ServiceThread(quint16 port);
    // Asks the thread to quit and waits for it; the service is deleted on its way out.
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Waits until something accepts connections at the port.
    bool waitListening(int timeoutMs = 10000) const;
    quint16 port() const { return m_port; }

    // Runs `change` on the service's thread and waits for it: settings the service reads are
    // changed where it reads them, never under its feet from the test's thread.
    void onServiceThread(const std::function<void()>& change);

    // The connections the service has admitted and not yet seen go, asked on its thread.
    int openConnections();

private:
    QThread m_thread;
    QObject* m_server = nullptr;  // owned by its thread (deleted when the thread finishes)
    quint16 m_port;
};

// The firmware store of the private data folder.
class Store
{
public:
    static QString directory();
    // Removes every file of the store.
    static void clear();
    // Writes `bytes` under `name` and returns the path.
    static QString put(const QString& name, const QByteArray& bytes);
    static QByteArray read(const QString& name);
    static bool exists(const QString& name);

    // A full upgrade package of the test product (Kalven_vuro_2P / XB_E / SSC339G) at `version`
    // whose camera package can be reduced to an "Ugsys_" twin.
    // `mainBytes`: the size of its main image (camera module 0).
    static QByteArray package(const QString& version, const QByteArray& buildType = "release",
                              int mainBytes = 3000);
    // product_branch_platform_version_status.bin of that product.
    static QString nameOf(const QString& version, const QString& status);
};

// Answers of the service as camera_peer.py saw them.
class CameraPeer
{
public:
    explicit CameraPeer(quint16 port);

    // One request on a fresh connection from `source`.
    QJsonObject send(const QString& method, const QString& path,
                     const QString& source = kCameraAddress, const QString& body = QString());
    QJsonObject get(const QString& path, const QString& source = kCameraAddress)
    {
        return send(QStringLiteral("GET"), path, source);
    }

    // `bytes` in one write on a fresh connection from `source`; the answer's "reply" (hex)
    // holds everything the service sent until it closed ("closed") or fell silent.
    QJsonObject sendRaw(const QByteArray& bytes, const QString& source = kCameraAddress);

    // `count` requests of `path` on connections of their own from `source`, kept open under
    // `name` without waiting for their answers.
    bool hold(const QString& name, const QString& path, int count,
              const QString& source = kCameraAddress);
    // The answers of the connections held under `name` that arrive within `waitMs` (all of
    // them, or the limit): "statuses" (null while none) and "bodies".
    QJsonObject collect(const QString& name, int waitMs);
    // Closes the connections held under `name`.
    bool drop(const QString& name);

    // The answer's body parsed as a JSON object.
    static QJsonObject jsonBody(const QJsonObject& answer);

private:
    QJsonObject exchange(const QJsonObject& request);

    PeerProcess m_process;
    quint16 m_port;
};

}  // namespace vexa::pc::test
