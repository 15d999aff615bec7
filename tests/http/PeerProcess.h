#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace vexa::pc::test {

// A Python peer from tests/http, started for one test and ended with it: the peer leaves when
// its stdin closes, which happens in the destructor or when the test process dies.
class PeerProcess
{
public:
    PeerProcess(const QString& script, const QStringList& arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Waits for the peer's "PORT n" line; 0 when it did not come up. The limit only bounds a
    // peer that never starts: on a starved machine Python alone takes several seconds to start.
    quint16 waitForPort(int timeoutMs = 60000);
    // Waits for the peer to end while this thread's events keep flowing.
    bool waitForExit(int timeoutMs = 60000);
    // Lines printed so far that begin with `prefix` and a space, without that prefix.
    QStringList lines(const QString& prefix);
    // For a peer started with "commands": sends one command line and waits, keeping events
    // flowing, for its "DONE"; returns what the command printed before it.
    QStringList command(const QStringList& words, int timeoutMs = 60000);
    QByteArray errorOutput();

private:
    void drain();

    QProcess m_process;
    QByteArray m_output;
    int m_commandStart = 0;  // offset in m_output where the running command's output begins
};

// Lines of `lines` that begin with `prefix` and a space, without that prefix.
QStringList linesWith(const QStringList& lines, const QString& prefix);

struct ToolRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a command-line tool to its end while this thread's events keep flowing, so that a
// server living on this thread can answer it.
ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

// The deterministic test body the Python peers make too: byte i is (i * 7 + i / 251 + seed)
// mod 256.
QByteArray patternBytes(int size, int seed);
QByteArray md5Hex(const QByteArray& data);

}  // namespace vexa::pc::test
