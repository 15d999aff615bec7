#pragma once

#include "http/HttpTypes.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTcpSocket>

namespace qhttp::details {

// The socket of one connection, TCP or local, behind one set of operations.
// A client or server connection owns the socket it creates; the messages it hands out hold a
// copy of this handle that only borrows it: the guarded pointers turn null once the owner has
// deleted the socket, so a late write goes nowhere instead of into freed memory.
class HttpSocket
{
public:
    HttpSocket() = default;
    explicit HttpSocket(TBackend backend);

    TBackend backend() const { return m_backend; }
    QTcpSocket* tcpSocket() const { return m_tcp; }
    QLocalSocket* localSocket() const { return m_local; }

    // Makes `socket` the one socket of this handle (the other kind is forgotten).
    void adopt(QTcpSocket* socket);
    void adopt(QLocalSocket* socket);

    // The socket as a byte device, or nullptr when there is none.
    QIODevice* device() const;
    bool exists() const { return device() != nullptr; }
    bool isOpen() const;
    bool isConnected() const;
    qint64 bytesToWrite() const;

    // Returns how many bytes went to the kernel at once; the rest is queued in the socket.
    qint64 write(const QByteArray& bytes);
    void flush();
    void close();
    // Bounds what the socket reads ahead of its reader (0: no bound).
    void setReadBufferSize(qint64 size);

    // Cuts every signal of the socket, closes it, schedules it for deletion and forgets it.
    // Only the owner calls this.
    void release();

private:
    // Hands bytes to the kernel at once when nothing is queued before them. Qt's queued write
    // arms and disarms the socket's write notifier for every message, and under the GLib event
    // dispatcher each arming wakes the event loop once more: three extra system calls and a
    // loop pass for a small response.
    qint64 sendDirectly(const QByteArray& bytes);

    TBackend m_backend = kBackendTcp;
    QPointer<QTcpSocket> m_tcp;
    QPointer<QLocalSocket> m_local;
};

}  // namespace qhttp::details
