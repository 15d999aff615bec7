#pragma once

#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vexa::pc::sim {

class SimBus;
class SimCamera;
class SimUsbIpSession;

// A USB/IP device server (kernel Documentation/usb/usbip_protocol.rst) that exports the
// cameras of a simulated bus as real USB devices: OP_REQ_DEVLIST lists every camera on the bus
// that no client holds, with its location id as the bus id ("0x14100000"), and OP_REQ_IMPORT
// hands a camera to the client for its URBs (SimUsbIpSession). A camera that leaves the bus
// ends its connection, which the client sees as an unplug; when it is back (a restart) or a new
// one is attached, the list shows it again. Listens on unix sockets and TCP ports; each
// connection has a thread of its own, and stop() ends and joins them all.
class SimUsbIpServer
{
public:
    static constexpr uint16_t kDefaultPort = 3240;
    // How long a client may take to send its operation once connected.
    static constexpr int kOperationTimeoutMs = 10000;

    explicit SimUsbIpServer(SimBus& bus, double framesPerSecond = 30.00003);
    ~SimUsbIpServer();

    SimUsbIpServer(const SimUsbIpServer&) = delete;
    SimUsbIpServer& operator=(const SimUsbIpServer&) = delete;

    // Before start(). A stale socket file at `path` (nobody listening) is replaced; anything
    // else there is left alone and listening fails.
    bool listenUnix(const QString& path, QString* error = nullptr);
    // `host` is an IPv4 address; port 0 takes a free one (see tcpPort()).
    bool listenTcp(const QString& host, uint16_t port, QString* error = nullptr);
    uint16_t tcpPort() const { return m_tcpPort; }

    bool start();
    void stop();

private:
    struct Connection;

    void acceptLoop();
    void serve(Connection* connection);
    void answerDevlist(int fd);
    void answerImport(Connection* connection, const QByteArray& busId);
    bool isHeld(uint32_t locationId);
    bool isHeldLocked(uint32_t locationId) const;
    void reapFinished();
    static QByteArray deviceRecord(SimCamera& camera, bool withInterfaces);

    SimBus& m_bus;
    const double m_framesPerSecond;
    std::vector<int> m_listeners;
    std::vector<QString> m_unixPaths;
    uint16_t m_tcpPort = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::list<std::unique_ptr<Connection>> m_connections;
    bool m_stopping = false;
};

}  // namespace vexa::pc::sim
