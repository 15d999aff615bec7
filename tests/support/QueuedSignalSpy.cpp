#include "tests/support/QueuedSignalSpy.h"

#include <QCoreApplication>

namespace vexa::pc::test {

void QueuedSignalSpy::connectTo(const QObject* sender, const QMetaMethod& signal)
{
    if (!sender || !signal.isValid())
        return;
    for (int i = 0; i < signal.parameterCount(); ++i)
        m_types.append(signal.parameterType(i));
    // The first index past QObject's own methods: qt_metacall below takes the calls to it.
    m_valid = QMetaObject::connect(sender, signal.methodIndex(), this,
                                   QObject::staticMetaObject.methodCount(), Qt::QueuedConnection);
}

void QueuedSignalSpy::flush()
{
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

int QueuedSignalSpy::qt_metacall(QMetaObject::Call call, int id, void** arguments)
{
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0)
        return id;
    if (call == QMetaObject::InvokeMetaMethod) {
        if (id == 0) {
            QList<QVariant> values;
            for (int i = 0; i < m_types.size(); ++i) {
                values.append(m_types[i] == QMetaType::QVariant
                                  ? *static_cast<const QVariant*>(arguments[i + 1])
                                  : QVariant(m_types[i], arguments[i + 1]));
            }
            append(values);
        }
        --id;
    }
    return id;
}

}  // namespace vexa::pc::test
