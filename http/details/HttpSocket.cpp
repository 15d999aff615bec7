#include "http/details/HttpSocket.h"

#include <QLocalSocket>
#include <QTcpSocket>

#include <sys/socket.h>

namespace qhttp::details {

HttpSocket::HttpSocket(TBackend backend)
    : m_backend(backend)
{
}

void HttpSocket::adopt(QTcpSocket* socket)
{
    m_backend = kBackendTcp;
    m_tcp = socket;
    m_local = nullptr;
}

void HttpSocket::adopt(QLocalSocket* socket)
{
    m_backend = kBackendLocal;
    m_local = socket;
    m_tcp = nullptr;
}

QIODevice* HttpSocket::device() const
{
    if (m_tcp)
        return m_tcp;
    return m_local;
}

bool HttpSocket::isOpen() const
{
    const QIODevice* socket = device();
    return socket && socket->isOpen();
}

bool HttpSocket::isConnected() const
{
    if (m_tcp)
        return m_tcp->isOpen() && m_tcp->state() == QAbstractSocket::ConnectedState;
    if (m_local)
        return m_local->isOpen() && m_local->state() == QLocalSocket::ConnectedState;
    return false;
}

qint64 HttpSocket::bytesToWrite() const
{
    const QIODevice* socket = device();
    return socket ? socket->bytesToWrite() : 0;
}

qint64 HttpSocket::write(const QByteArray& bytes)
{
    QIODevice* socket = device();
    if (!socket || !socket->isOpen() || bytes.isEmpty())
        return 0;
    const qint64 sent = m_tcp ? sendDirectly(bytes) : 0;
    if (sent < bytes.size())
        socket->write(bytes.constData() + sent, bytes.size() - sent);
    return sent;
}

qint64 HttpSocket::sendDirectly(const QByteArray& bytes)
{
    // Only when nothing is queued before these bytes, or they would overtake it.
    if (m_tcp->bytesToWrite() > 0 || m_tcp->state() != QAbstractSocket::ConnectedState)
        return 0;
    const qintptr descriptor = m_tcp->socketDescriptor();
    if (descriptor < 0)
        return 0;
    const ssize_t sent = ::send(int(descriptor), bytes.constData(), size_t(bytes.size()),
                                MSG_NOSIGNAL | MSG_DONTWAIT);
    // Errors are left to Qt's own write of the same bytes, which reports them as usual.
    return sent > 0 ? sent : 0;
}

void HttpSocket::flush()
{
    if (m_tcp && m_tcp->isOpen())
        m_tcp->flush();
    else if (m_local && m_local->isOpen())
        m_local->flush();
}

void HttpSocket::close()
{
    if (QIODevice* socket = device())
        socket->close();
}

void HttpSocket::release()
{
    if (QIODevice* socket = device()) {
        socket->disconnect();
        socket->close();
        socket->deleteLater();
    }
    m_tcp = nullptr;
    m_local = nullptr;
}

void HttpSocket::setReadBufferSize(qint64 size)
{
    if (m_tcp)
        m_tcp->setReadBufferSize(size);
    else if (m_local)
        m_local->setReadBufferSize(size);
}

}  // namespace qhttp::details
