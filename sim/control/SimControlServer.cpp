#include "sim/control/SimControlServer.h"

#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>

namespace vexa::pc::sim {

SimControlServer::SimControlServer(SimBus& bus)
    : m_interpreter(bus)
{
    m_thread.setObjectName(QStringLiteral("sim-control"));
}

SimControlServer::~SimControlServer()
{
    stop();
}

bool SimControlServer::start(const QString& name, QString* error)
{
    if (m_context != nullptr) {
        if (error != nullptr)
            *error = QStringLiteral("already listening");
        return false;
    }
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
    bool ok = false;
    QMetaObject::invokeMethod(
        m_context, [&] { ok = listen(name, error); }, Qt::BlockingQueuedConnection);
    if (!ok)
        stop();
    return ok;
}

void SimControlServer::stop()
{
    if (m_context == nullptr)
        return;
    // The server and the sockets belong to the control thread: they are deleted there.
    // m_server is the control thread's, cleared there too: this thread learns of the call's end
    // only through Qt's own semaphore.
    QObject* context = m_context;
    QMetaObject::invokeMethod(
        context,
        [this, context] {
            delete context;
            m_server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_context = nullptr;
    m_thread.quit();
    m_thread.wait();
}

bool SimControlServer::listen(const QString& name, QString* error)
{
    m_server = new QLocalServer(m_context);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QString problem;
    if (!clearSocketPath(name, problem) || !m_server->listen(name)) {
        if (problem.isEmpty())
            problem = m_server->errorString();
        if (error != nullptr)
            *error = problem;
        qWarning() << "Simulated-camera control socket" << name << "failed:" << problem;
        return false;
    }
    m_fullName = m_server->fullServerName();
    QObject::connect(m_server, &QLocalServer::newConnection, m_server,
                     [this] { acceptConnections(); });
    qInfo() << "Simulated-camera control socket listening on" << m_fullName;
    return true;
}

void SimControlServer::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket,
                         [this, socket] { serve(socket); });
    }
}

// Answers go out before serve() returns: a client that half-closes its side after its command
// makes the socket close on the next read, and whatever is still queued then is lost.
void SimControlServer::serve(QLocalSocket* socket)
{
    auto answer = [socket](const QByteArray& line) {
        socket->write(line + '\n');
        socket->flush();
    };
    auto refuse = [socket, &answer] {
        answer("error line too long");
        socket->disconnectFromServer();
    };
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxLineLength + 2);
        if (!line.endsWith('\n'))
            return refuse();
        answer(m_interpreter.execute(QString::fromUtf8(line).trimmed()).toUtf8());
    }
    if (socket->bytesAvailable() > kMaxLineLength)
        refuse();
}

// Listening replaces whatever is at the socket's path, so the path is checked first: a socket
// file left behind by a process that is gone is removed; a socket that answers, or anything that
// is not a socket, stays and listening is refused.
bool SimControlServer::clearSocketPath(const QString& name, QString& problem)
{
    const QString path =
        name.contains(QLatin1Char('/')) ? name : QDir::tempPath() + QLatin1Char('/') + name;
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    if (!S_ISSOCK(info.st_mode)) {
        problem = QStringLiteral("%1 exists and is not a socket").arg(path);
        return false;
    }
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(100)) {
        problem = QStringLiteral("another process listens on %1").arg(path);
        return false;
    }
    return QLocalServer::removeServer(name);
}

}  // namespace vexa::pc::sim
