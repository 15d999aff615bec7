#include "main/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QtDebug>

namespace vexa::pc {

namespace {

const char* const kLockFile = "/kalven_vistrel.lock";
const char* const kRaiseRequest = "raise\n";
constexpr int kRequestMs = 3000;

// In the temporary folder, where local sockets live; the folder's own path could be too long
// for a socket's name.
QString socketNameFor(const QString& dataDir)
{
    const QByteArray folder = QDir(dataDir).absolutePath().toUtf8();
    return QStringLiteral("kalven-vistrel-")
           + QString::fromLatin1(
               QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24));
}

}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent)
    , m_dataDir(dataDir)
    , m_socketName(socketNameFor(dataDir))
    , m_lock(dataDir + QLatin1String(kLockFile))
{
    // The lock is held for the whole run: it never grows stale by age, only with its process.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine())
                    return;
                if (peer->readLine(64) == kRaiseRequest)
                    emit raiseRequested();
                peer->disconnectFromServer();
            });
        }
    });
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lock.tryLock(0)) {
        listen();
        return Claim::Owner;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        qWarning().noquote() << "Cannot make the lock file in" << m_dataDir
                             << "- another start with this data folder would not be noticed";
        return Claim::Unchecked;
    }
    if (!askOwnerToRaise())
        qWarning().noquote() << "The running application did not take the request for its window";
    return Claim::AnotherRuns;
}

void SingleInstance::listen()
{
    // A socket file left by a killed run of this data folder is ours to replace: the lock
    // says no other run is alive.
    QLocalServer::removeServer(m_socketName);
    if (!m_server.listen(m_socketName))
        qWarning().noquote() << "A later start cannot reach this one:" << m_server.errorString();
}

bool SingleInstance::askOwnerToRaise() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(kRequestMs))
        return false;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(kRequestMs))
        return false;
    // The owner closes the connection once it has read the request.
    socket.waitForDisconnected(kRequestMs);
    return true;
}

}  // namespace vexa::pc
