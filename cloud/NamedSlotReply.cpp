#include "cloud/NamedSlotReply.h"

#include <QDebug>
#include <QMetaObject>

namespace vexa::pc {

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
    const QByteArray name = m_method->toUtf8();
    QMetaObject::invokeMethod(
        m_hop,
        [receiver = m_receiver, name, result] {
            if (!receiver) {
                qDebug() << "Receiver is gone, reply dropped:" << name;
                return;
            }
            if (!QMetaObject::invokeMethod(receiver.data(), name.constData(), Qt::DirectConnection,
                                           Q_ARG(QJsonObject, result)))
                qWarning() << "No slot" << name << "on" << receiver->metaObject()->className();
        },
        Qt::QueuedConnection);
    m_hop->deleteLater();
    m_hop = nullptr;
}

}  // namespace vexa::pc
