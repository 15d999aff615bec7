#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace qhttp::client {

// Looks a host name up on a thread of its own that nobody waits for. A name lookup cannot be
// interrupted, and a name server that never answers must hold neither the caller nor the
// application's exit: Qt's own lookups (those of QTcpSocket::connectToHost with a name) are
// waited for when the application object goes.
//
// The addresses reach the callback on the receiver's thread, in the resolver's order; none
// when the name does not resolve. Destroying the lookup, on the receiver's thread, drops a
// result still to come.
class HostLookup
{
public:
    using Found = std::function<void(const QList<QHostAddress>& addresses)>;

    // `host` in its ASCII (encoded) form; `receiver` must outlive this object.
    HostLookup(const QByteArray& host, QObject* receiver, Found found);
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

private:
    struct Mailbox;
    std::shared_ptr<Mailbox> m_mailbox;
};

}  // namespace qhttp::client
