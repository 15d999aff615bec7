#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace vexa::pc::test {

// Records the messages logged while it exists (on any thread), and still passes them on.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Also hands every message to `hook`, on the thread that logs it, after recording it.
    void onMessage(std::function<void(QtMsgType, const QString&)> hook);

    // Messages of one type, in order.
    QStringList messages(QtMsgType type) const;
    // The first critical message, or empty.
    QString firstCritical() const;
};

}  // namespace vexa::pc::test
