#include "fuzz/support/FuzzSockets.h"

#include "fuzz/support/FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vexa::pc::fuzz {

namespace {

// Rounds of event processing a run may take; the data are all there at once, so a handful
// does, and a parser that waits for more is left waiting.
constexpr int kEventRounds = 64;

int loopbackListener(sockaddr_in* address)
{
    static int listener = -1;
    static sockaddr_in bound{};
    if (listener < 0) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bound.sin_family = AF_INET;
        bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof bound;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0
            || ::listen(listener, 4) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
            return -1;
        }
    }
    *address = bound;
    return listener;
}

void drain(int fd)
{
    char sink[4096];
    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
}

int localListener()
{
    static int listener = -1;
    if (listener < 0) {
        const QByteArray path =
            QFile::encodeName(ScratchDir::file(QStringLiteral("listener.sock")));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof address.sun_path)
            return -1;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listener < 0
            || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 4) != 0) {
            return -1;
        }
    }
    return listener;
}

}  // namespace

QString FuzzSockets::localListenerPath()
{
    localListener();
    return ScratchDir::file(QStringLiteral("listener.sock"));
}

int FuzzSockets::accepted()
{
    const int listener = localListener();
    return listener < 0 ? -1 : ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

bool FuzzSockets::localPair(int fds[2])
{
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0;
}

bool FuzzSockets::tcpPair(const char* peerAddress, int* peer, int* accepted)
{
    sockaddr_in server{};
    const int listener = loopbackListener(&server);
    if (listener < 0)
        return false;
    *peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, peerAddress, &local.sin_addr);
    const linger reset{1, 0};
    ::setsockopt(*peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    if (*peer < 0 || ::bind(*peer, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::connect(*peer, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        if (*peer >= 0)
            ::close(*peer);
        return false;
    }
    *accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (*accepted < 0) {
        ::close(*peer);
        return false;
    }
    return true;
}

void FuzzSockets::exchange(int peer, const QByteArray& bytes, const std::function<bool()>& finished)
{
    ::fcntl(peer, F_SETFL, ::fcntl(peer, F_GETFL) | O_NONBLOCK);
    qsizetype sent = 0;
    for (int round = 0; round < kEventRounds && !finished(); ++round) {
        while (sent < bytes.size()) {
            const ssize_t n = ::send(peer, bytes.constData() + sent, size_t(bytes.size() - sent),
                                     MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        if (sent == bytes.size())
            ::shutdown(peer, SHUT_WR);
        drain(peer);
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    drain(peer);
}

}  // namespace vexa::pc::fuzz
