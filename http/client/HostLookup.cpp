#include "http/client/HostLookup.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

#include <netdb.h>
#include <sys/socket.h>

#include <thread>

namespace qhttp::client {

// Shared by the lookup and its thread; the thread only posts to the receiver while the lookup
// still wants the answer.
struct HostLookup::Mailbox
{
    QMutex mutex;
    QObject* receiver = nullptr;
    Found found;
};

namespace {

QList<QHostAddress> resolve(const QByteArray& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* results = nullptr;
    if (getaddrinfo(host.constData(), nullptr, &hints, &results) != 0)
        return {};
    QList<QHostAddress> addresses;
    for (const addrinfo* r = results; r; r = r->ai_next) {
        const QHostAddress address(r->ai_addr);
        if (!address.isNull() && !addresses.contains(address))
            addresses.append(address);
    }
    freeaddrinfo(results);
    return addresses;
}

}  // namespace

HostLookup::HostLookup(const QByteArray& host, QObject* receiver, Found found)
    : m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->receiver = receiver;
    m_mailbox->found = std::move(found);
    // Detached: nothing joins it, and it touches nothing of the application's but the mailbox.
    std::thread([mailbox = m_mailbox, host] {
        const QList<QHostAddress> addresses = resolve(host);
        QMutexLocker locker(&mailbox->mutex);
        if (!mailbox->receiver)
            return;
        // The receiver cannot go while the lock is held: dropping the lookup takes it first.
        QMetaObject::invokeMethod(
            mailbox->receiver,
            [mailbox, addresses] {
                const Found deliver = mailbox->found;
                if (deliver)
                    deliver(addresses);
            },
            Qt::QueuedConnection);
    }).detach();
}

HostLookup::~HostLookup()
{
    QMutexLocker locker(&m_mailbox->mutex);
    m_mailbox->receiver = nullptr;
    m_mailbox->found = nullptr;
}

}  // namespace qhttp::client
