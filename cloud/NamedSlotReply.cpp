#include "cloud/NamedSlotReply.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

namespace vexa::pc {

namespace {

// The hop goes with the call that holds it. A deferred delete may be posted from any thread,
// except while Qt itself destroys the call undelivered at the application's exit: it holds the
// lock that posting takes, and there is no event loop left to delete the hop later anyway.
void releaseHop(QObject* hop)
{
    if (QCoreApplication::instance())
        hop->deleteLater();
    else
        delete hop;
}

}  // namespace

NamedSlotReply::NamedSlotReply(QObject* receiver, QSharedPointer<QString> method)
    : m_receiver(receiver)
    , m_method(std::move(method))
{
    if (!receiver || !m_method)
        return;
    m_hop = new QObject;
    m_hop->moveToThread(receiver->thread());
}

NamedSlotReply::~NamedSlotReply()
{
    if (m_hop)
        m_hop->deleteLater();
}

void NamedSlotReply::deliver(const QJsonObject& result)
{
    if (!m_hop)
        return;
    // The call itself holds the hop and lets it go once delivered: a hop deleted on its own
    // (a deferred-delete sweep may come before the call) would take the call with it.
    const QSharedPointer<QObject> hop(m_hop, &releaseHop);
    m_hop = nullptr;
    const QByteArray name = m_method->toUtf8();
    QMetaObject::invokeMethod(
        hop.data(),
        [hop, receiver = m_receiver, name, result] {
            if (!receiver) {
                qDebug() << "Receiver is gone, reply dropped:" << name;
                return;
            }
            if (!QMetaObject::invokeMethod(receiver.data(), name.constData(), Qt::DirectConnection,
                                           Q_ARG(QJsonObject, result)))
                qWarning() << "No slot" << name << "on" << receiver->metaObject()->className();
        },
        Qt::QueuedConnection);
}

}  // namespace vexa::pc
