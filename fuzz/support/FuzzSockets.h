#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vexa::pc::fuzz {

// Connected stream sockets whose one end a target hands to the code under test while it
// plays the peer on the other. Descriptors are the caller's to close.
class FuzzSockets
{
public:
    // A local (AF_UNIX) pair made by socketpair(): no name, no listener.
    static bool localPair(int fds[2]);
    // A TCP pair on loopback whose peer end is bound to `peerAddress` (a 127.x.y.z address),
    // for code that judges its peer by address. The pair is made through a listener of this
    // process on 127.0.0.1, on a port the system picks; the peer end resets on close, so no
    // connection lingers after a run.
    static bool tcpPair(const char* peerAddress, int* peer, int* accepted);
    // The path of a local listener of this process on the memory file system, for clients
    // that connect by name; accepted() takes the next connection (-1 when none is waiting).
    static QString localListenerPath();
    static int accepted();

    // Plays the peer: writes `bytes`, shuts the sending direction and runs the events of this
    // thread, reading and dropping whatever comes back, until `finished` says so or the
    // bounded rounds are spent.
    static void exchange(int peer, const QByteArray& bytes, const std::function<bool()>& finished);
};

}  // namespace vexa::pc::fuzz
