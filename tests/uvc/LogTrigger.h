#pragma once

// Runs an action at a chosen point inside a camera operation: when the operation logs a message
// that contains a text. The action runs on the logging thread, before the operation goes on,
// so it can switch a fault of the simulated camera for exactly the transfers that follow.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace vexa::pc::test {

class LogTrigger
{
public:
    LogTrigger(const char* text, std::function<void()> action)
        : m_text(QString::fromLatin1(text))
        , m_action(std::move(action))
    {
        current() = this;
        m_previous = qInstallMessageHandler(&LogTrigger::handle);
    }
    ~LogTrigger()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogTrigger(const LogTrigger&) = delete;
    LogTrigger& operator=(const LogTrigger&) = delete;

    bool fired() const { return m_fired.load(); }

private:
    static LogTrigger*& current()
    {
        static LogTrigger* trigger = nullptr;
        return trigger;
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        LogTrigger* self = current();
        if (self == nullptr)
            return;
        if (message.contains(self->m_text) && !self->m_fired.exchange(true)) {
            self->m_action();
        }
        if (self->m_previous)
            self->m_previous(type, context, message);
    }

    const QString m_text;
    const std::function<void()> m_action;
    QtMessageHandler m_previous = nullptr;
    std::atomic<bool> m_fired{false};
};

}  // namespace vexa::pc::test
