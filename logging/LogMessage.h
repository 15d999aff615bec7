#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QtGlobal>

namespace vexa::pc {

// One message as the handler received it, with the calling thread's log variables copied at
// the time of the call so that a backlogged message formats as it would have then.
class LogMessage
{
public:
    LogMessage(QtMsgType type, const QString& message, const QHash<QString, QString>& logVars,
               const QString& file, const QString& function, int line,
               const QDateTime& timestamp = QDateTime::currentDateTime());

    // The line for `msgFormat` (placeholders {msg}, {timestamp}, {type_nr}, {type}, {file},
    // {function}, {line}, {thread} and the log variables), ending with a line end.
    QString toString(const QString& msgFormat, const QString& timestampFormat) const;

    QtMsgType getType() const { return type_; }

    // "D", "W", "C", "F" or "I"; an empty text for a type beyond fatal and info.
    static QString typeLetter(QtMsgType type);

private:
    QHash<QString, QString> log_vars_;
    QDateTime timestamp_;
    QtMsgType type_;
    QString message_;
    QString file_;
    QString function_;
    int line_;
};

}  // namespace vexa::pc
