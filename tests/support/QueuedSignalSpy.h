#pragma once

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QVariant>
#include <QVector>

namespace vexa::pc::test {

// QSignalSpy for a signal emitted on another thread (a camera's device or capture thread).
// QSignalSpy records in the emitting thread while the test reads on its own; here the
// arguments come through a queued connection, so the list is only touched by the thread the
// spy lives on, which must run its events (QTRY_* does). flush() takes in what was emitted
// before it was called, for a check that nothing (more) came.
class QueuedSignalSpy : public QObject, public QList<QList<QVariant>>
{
public:
    template <typename Signal>
    QueuedSignalSpy(const QObject* sender, Signal signal)
    {
        connectTo(sender, QMetaMethod::fromSignal(signal));
    }

    bool isValid() const { return m_valid; }
    void flush();

    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

private:
    void connectTo(const QObject* sender, const QMetaMethod& signal);

    QVector<int> m_types;
    bool m_valid = false;
};

}  // namespace vexa::pc::test
