#include "sim/usbip/SimUsbIpServer.h"

#include "sim/SimText.h"
#include "sim/bus/SimBus.h"
#include "sim/bus/SimVideoControl.h"
#include "sim/camera/SimCamera.h"
#include "sim/usbip/SimUsbDescriptors.h"
#include "sim/usbip/SimUsbIpSession.h"
#include "sim/usbip/UsbIpWire.h"

#include <QDebug>
#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vexa::pc::sim {

namespace {

void fail(QString* error, const QString& reason)
{
    if (error != nullptr)
        *error = reason;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void setTimeouts(int fd, int ms)
{
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

QByteArray opHeader(uint16_t code, uint32_t status)
{
    QByteArray out;
    usbip::appendBe16(out, usbip::kVersion);
    usbip::appendBe16(out, code);
    usbip::appendBe32(out, status);
    return out;
}

// The client's devid and the list's busnum and devnum, from the location id.
uint32_t busNumberOf(uint32_t locationId)
{
    return locationId >> 24;
}
uint32_t deviceNumberOf(uint32_t locationId)
{
    return (locationId >> 16) & 0xFF;
}

}  // namespace

struct SimUsbIpServer::Connection
{
    int fd = -1;
    std::thread thread;
    bool done = false;  // the thread has finished with the operation phase
    std::unique_ptr<SimUsbIpSession> session;
};

SimUsbIpServer::SimUsbIpServer(SimBus& bus, double framesPerSecond)
    : m_bus(bus)
    , m_framesPerSecond(framesPerSecond)
{
}

SimUsbIpServer::~SimUsbIpServer()
{
    stop();
    for (int fd : m_listeners)
        ::close(fd);
    for (const QString& path : m_unixPaths)
        QFile::remove(path);
}

bool SimUsbIpServer::listenUnix(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path) {
        fail(error, QStringLiteral("bad socket path %1").arg(path));
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) == 0) {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool answers =
            S_ISSOCK(info.st_mode)
            && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        if (!S_ISSOCK(info.st_mode) || answers) {
            fail(error, QStringLiteral("%1 is in use").arg(path));
            return false;
        }
        ::unlink(name.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, 16) != 0) {
        fail(error, QStringLiteral("cannot listen on %1: %2").arg(path, errnoText()));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_listeners.push_back(fd);
    m_unixPaths.push_back(path);
    return true;
}

bool SimUsbIpServer::listenTcp(const QString& host, uint16_t port, QString* error)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1) {
        fail(error, QStringLiteral("bad IPv4 address %1").arg(host));
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    if (fd >= 0)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, 16) != 0) {
        fail(error,
             QStringLiteral("cannot listen on %1:%2: %3").arg(host).arg(port).arg(errnoText()));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    m_tcpPort = ntohs(address.sin_port);
    m_listeners.push_back(fd);
    return true;
}

bool SimUsbIpServer::start()
{
    if (m_listeners.empty() || m_acceptor.joinable() || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void SimUsbIpServer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        for (const auto& connection : m_connections)
            ::shutdown(connection->fd, SHUT_RDWR);
    }
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    }
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connections.swap(m_connections);
    }
    for (const auto& connection : connections) {
        if (connection->thread.joinable())
            connection->thread.join();
        if (connection->session)
            connection->session->stop();
        else
            ::close(connection->fd);
    }
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
    m_wake[0] = m_wake[1] = -1;
}

void SimUsbIpServer::acceptLoop()
{
    std::vector<pollfd> fds;
    for (int fd : m_listeners)
        fds.push_back({fd, POLLIN, 0});
    fds.push_back({m_wake[0], POLLIN, 0});
    for (;;) {
        const int ready = ::poll(fds.data(), fds.size(), 500);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds.back().revents != 0)
            return;
        reapFinished();
        for (size_t i = 0; i + 1 < fds.size(); ++i) {
            if ((fds[i].revents & POLLIN) == 0)
                continue;
            const int client = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int yes = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes,
                         sizeof yes);  // fails harmlessly on unix sockets
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) {
                ::close(client);
                return;
            }
            auto connection = std::make_unique<Connection>();
            connection->fd = client;
            Connection* raw = connection.get();
            m_connections.push_back(std::move(connection));
            raw->thread = std::thread([this, raw] { serve(raw); });
        }
    }
}

// Connections whose operation is over (a list answered, an import refused) or whose camera's
// connection has ended are closed and forgotten.
void SimUsbIpServer::reapFinished()
{
    std::list<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            Connection& c = **it;
            if (c.done && (!c.session || c.session->isFinished())) {
                finished.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& connection : finished) {
        connection->thread.join();
        if (connection->session)
            connection->session->stop();
        else
            ::close(connection->fd);
    }
}

void SimUsbIpServer::serve(Connection* connection)
{
    const int fd = connection->fd;
    setTimeouts(fd, kOperationTimeoutMs);
    uint8_t header[usbip::kOpHeaderSize];
    if (usbip::receiveAll(fd, header, sizeof header) && usbip::getBe16(header) == usbip::kVersion) {
        const uint16_t code = usbip::getBe16(header + 2);
        if (code == usbip::kOpReqDevlist) {
            answerDevlist(fd);
        } else if (code == usbip::kOpReqImport) {
            QByteArray busId(usbip::kBusIdSize, '\0');
            if (usbip::receiveAll(fd, busId.data(), static_cast<size_t>(busId.size())))
                answerImport(connection, busId);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!connection->session)
        ::shutdown(fd, SHUT_RDWR);
    connection->done = true;
}

QByteArray SimUsbIpServer::deviceRecord(SimCamera& camera, bool withInterfaces)
{
    const uint32_t locationId = camera.locationId();
    const SimUsbDescriptors usb = SimUsbDescriptors::of(camera);
    const auto* d = reinterpret_cast<const uint8_t*>(usb.device.constData());
    const QByteArray busId = simLocationText(locationId).toLatin1();
    QByteArray out;
    usbip::appendText(out, "/sys/devices/kalven-sim/" + busId, usbip::kPathSize);
    usbip::appendText(out, busId, usbip::kBusIdSize);
    usbip::appendBe32(out, busNumberOf(locationId));
    usbip::appendBe32(out, deviceNumberOf(locationId));
    usbip::appendBe32(out, usbip::kSpeedHigh);
    usbip::appendBe16(out, static_cast<uint16_t>(d[8] | d[9] << 8));    // idVendor
    usbip::appendBe16(out, static_cast<uint16_t>(d[10] | d[11] << 8));  // idProduct
    usbip::appendBe16(out, static_cast<uint16_t>(d[12] | d[13] << 8));  // bcdDevice
    out.append(static_cast<char>(d[4]))
        .append(static_cast<char>(d[5]))
        .append(static_cast<char>(d[6]));
    out.append(char(1)).append(char(1)).append(char(2));  // configuration 1 of 1, two interfaces
    if (withInterfaces) {
        out.append(QByteArray::fromHex("0e010100"));  // video control, UVC 1.5
        out.append(QByteArray::fromHex("0e020100"));  // video streaming
    }
    return out;
}

void SimUsbIpServer::answerDevlist(int fd)
{
    QByteArray records;
    uint32_t count = 0;
    for (const auto& camera : m_bus.cameras()) {
        if (isHeld(camera->locationId()))
            continue;
        records += deviceRecord(*camera, true);
        ++count;
    }
    QByteArray reply = opHeader(usbip::kOpRepDevlist, 0);
    usbip::appendBe32(reply, count);
    usbip::sendAll(fd, reply + records);
}

bool SimUsbIpServer::isHeld(uint32_t locationId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return isHeldLocked(locationId);
}

bool SimUsbIpServer::isHeldLocked(uint32_t locationId) const
{
    for (const auto& connection : m_connections) {
        if (connection->session && !connection->session->isFinished()
            && connection->session->locationId() == locationId)
            return true;
    }
    return false;
}

void SimUsbIpServer::answerImport(Connection* connection, const QByteArray& busId)
{
    const QByteArray text = busId.left(busId.indexOf('\0'));
    const auto location = parseSimNumber(QString::fromLatin1(text));
    std::shared_ptr<SimCamera> camera;
    if (location && *location > 0 && *location < 0xFFFFFFFFLL && text.startsWith("0x"))
        camera = m_bus.camera(static_cast<uint32_t>(*location));
    std::shared_ptr<platform::VideoControl> opened;
    if (camera && !isHeld(camera->locationId()))
        opened = m_bus.openVideoControl(SimBus::refOf(*camera));
    auto control = std::dynamic_pointer_cast<SimVideoControl>(opened);
    if (!control) {
        qInfo() << "USB/IP: refused the import of" << text;
        usbip::sendAll(connection->fd, opHeader(usbip::kOpRepImport, 1));
        return;
    }
    const uint32_t locationId = camera->locationId();
    const QByteArray reply = opHeader(usbip::kOpRepImport, 0) + deviceRecord(*camera, false);
    const uint32_t devid = busNumberOf(locationId) << 16 | deviceNumberOf(locationId);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping || isHeldLocked(locationId)) {
        usbip::sendAll(connection->fd, opHeader(usbip::kOpRepImport, 1));
        return;
    }
    // The session takes the camera's descriptors before the client hears of the import: a
    // change the client makes as soon as it has (other streaming endpoints) then ends the
    // connection as a replug, instead of becoming the descriptors the session started from.
    connection->session = std::make_unique<SimUsbIpSession>(connection->fd, devid, control,
                                                            m_framesPerSecond);
    setTimeouts(connection->fd, 0);
    // A client that stops reading cannot hold a sending thread for ever.
    timeval sendLimit{5, 0};
    ::setsockopt(connection->fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    // After a failed send the session's reader finds the client gone and the session ends.
    usbip::sendAll(connection->fd, reply);
    connection->session->start();
    qInfo() << "USB/IP: exported" << simLocationText(locationId);
}

}  // namespace vexa::pc::sim
