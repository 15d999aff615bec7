#pragma once

#include "sim/control/SimControlInterpreter.h"

#include <QObject>
#include <QString>
#include <QThread>

class QLocalServer;
class QLocalSocket;

namespace vexa::pc::sim {

class SimBus;

// The KALVEN_SIM_CONTROL local socket: takes one command a line and answers one line
// (SimControlInterpreter). Runs its own thread, so it answers while the application's threads
// are busy. Only the user who started the process may connect.
class SimControlServer
{
public:
    static constexpr int kMaxLineLength = 1024;

    explicit SimControlServer(SimBus& bus);
    ~SimControlServer();

    SimControlServer(const SimControlServer&) = delete;
    SimControlServer& operator=(const SimControlServer&) = delete;

    // Listens on `name` (a name in the temporary folder, or a path); false with the reason in
    // `error` when it cannot.
    bool start(const QString& name, QString* error = nullptr);
    // Closes the socket and every connection and joins the thread.
    void stop();
    QString fullServerName() const { return m_fullName; }
    // Clears the way for listening on `name`: a socket file left by a process that is gone is
    // removed; a socket that answers, or anything that is not a socket, stays (false, with the
    // reason in `problem`).
    static bool clearSocketPath(const QString& name, QString& problem);

private:
    bool listen(const QString& name, QString* error);
    void acceptConnections();
    void serve(QLocalSocket* socket);

    SimControlInterpreter m_interpreter;
    QThread m_thread;
    QObject* m_context = nullptr;  // lives in m_thread; parent of the server and its sockets
    QLocalServer* m_server = nullptr;
    QString m_fullName;
};

}  // namespace vexa::pc::sim
