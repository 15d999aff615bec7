#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace vexa::pc {

// Carries the reply of a non-blocking query to a slot of the receiver, by name, on the
// receiver's own thread. The relay lives on that thread and watches the receiver through a
// guarded pointer there, so a receiver that is gone when the reply arrives receives nothing and
// the device thread never touches it.
//
// Created by the sender (on the sender's thread) and owned by the queue entry until it is either
// delivered or dropped; both end with deleteLater() on the relay's thread.
class ReplySlotRelay : public QObject
{
    Q_OBJECT

public:
    // Invokes the named slot of a live receiver; returns false when the slot does not exist.
    using Invocation = std::function<bool(QObject* receiver, const char* slot)>;

    ReplySlotRelay(QObject* receiver, const QString& slot);

    // Any thread: runs `invocation` on the relay's thread, then deletes the relay.
    void deliver(Invocation invocation);
    // Any thread: deletes the relay without delivering anything.
    void drop();

private:
    void run(const Invocation& invocation);

    QPointer<QObject> m_receiver;
    QByteArray m_slot;
};

}  // namespace vexa::pc
