#include "uvc/transport/ReplySlotRelay.h"

#include <QDebug>
#include <QThread>

namespace vexa::pc {

ReplySlotRelay::ReplySlotRelay(QObject* receiver, const QString& slot)
    : m_receiver(receiver)
    , m_slot(slot.toLatin1())
{
    if (receiver && receiver->thread())
        moveToThread(receiver->thread());
}

void ReplySlotRelay::deliver(Invocation invocation)
{
    QMetaObject::invokeMethod(
        this, [this, invocation = std::move(invocation)] { run(invocation); },
        Qt::QueuedConnection);
}

void ReplySlotRelay::drop()
{
    deleteLater();
}

void ReplySlotRelay::run(const Invocation& invocation)
{
    if (m_receiver && !invocation(m_receiver.data(), m_slot.constData()))
        qWarning() << "No slot" << m_slot << "in" << m_receiver->metaObject()->className();
    deleteLater();
}

}  // namespace vexa::pc
