#pragma once

#include <QtGlobal>

// A loopback TCP port that never answers: it listens with a backlog of one, and that one place
// is taken by a connection nobody accepts, so the kernel drops every further SYN and a
// client's connect hangs until the client gives up.
class BlackHole
{
public:
    BlackHole();
    ~BlackHole();
    BlackHole(const BlackHole&) = delete;
    BlackHole& operator=(const BlackHole&) = delete;

    // 0 when it could not be set up.
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};
