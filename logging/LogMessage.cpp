#include "logging/LogMessage.h"

#include <QThread>

namespace vexa::pc {

LogMessage::LogMessage(QtMsgType type, const QString& message,
                       const QHash<QString, QString>& logVars, const QString& file,
                       const QString& function, int line, const QDateTime& timestamp)
    : log_vars_(logVars)
    , timestamp_(timestamp)
    , type_(type)
    , message_(message)
    , file_(file)
    , function_(function)
    , line_(line)
{
}

QString LogMessage::typeLetter(QtMsgType type)
{
    // Indexed by the QtMsgType number: debug, warning, critical, fatal, info.
    static const char* const kLetters[] = {"D", "W", "C", "F", "I"};
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(sizeof kLetters / sizeof kLetters[0]))
        return QString();
    return QString::fromLatin1(kLetters[index]);
}

QString LogMessage::toString(const QString& msgFormat, const QString& timestampFormat) const
{
    QString line = msgFormat + QLatin1Char('\n');
    // The message goes in first so that placeholders inside it are expanded as well.
    line.replace(QLatin1String("{msg}"), message_);
    if (line.contains(QLatin1String("{timestamp}")))
        line.replace(QLatin1String("{timestamp}"), timestamp_.toString(timestampFormat));
    line.replace(QLatin1String("{type_nr}"), QString::number(static_cast<int>(type_)));
    const QString letter = typeLetter(type_);
    if (!letter.isEmpty())
        line.replace(QLatin1String("{type}"), letter);
    line.replace(QLatin1String("{file}"), file_.mid(file_.lastIndexOf(QLatin1Char('/')) + 1));
    line.replace(QLatin1String("{function}"), function_);
    line.replace(QLatin1String("{line}"), QString::number(line_));
    line.replace(QLatin1String("{thread}"),
                 QString::asprintf("%p", static_cast<void*>(QThread::currentThreadId())));
    if (line.contains(QLatin1Char('{')) && !log_vars_.isEmpty()) {
        for (auto it = log_vars_.constBegin(); it != log_vars_.constEnd(); ++it)
            line.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    }
    return line;
}

}  // namespace vexa::pc
