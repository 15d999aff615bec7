#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

namespace vexa::pc {

// Carries one JSON result from a worker thread to a slot, named at run time, of an object
// that lives on another thread (the user interface). The receiver is held through a guarded
// pointer that is only read on the receiver's own thread, so a receiver deleted while the
// work runs receives nothing and is never touched.
//
// Created on the receiver's thread while the receiver is alive; deliver() may then be called
// once from any thread.
class NamedSlotReply
{
public:
    // A null receiver or a null method name delivers nothing.
    NamedSlotReply(QObject* receiver, QSharedPointer<QString> method);
    ~NamedSlotReply();
    NamedSlotReply(const NamedSlotReply&) = delete;
    NamedSlotReply& operator=(const NamedSlotReply&) = delete;

    void deliver(const QJsonObject& result);

private:
    QPointer<QObject> m_receiver;
    QSharedPointer<QString> m_method;
    // A plain object on the receiver's thread that outlives any receiver: the queued call
    // runs in its context, where the guarded pointer may be read safely. Released with
    // deleteLater, which is safe from any thread: by the delivered call once it is done, or
    // here when nothing was delivered.
    QObject* m_hop = nullptr;
};

}  // namespace vexa::pc
