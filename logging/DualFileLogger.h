#pragma once

#include "logging/Logger.h"

class QSettings;

namespace vexa::pc {

class FileLogger;

// Writes one message stream to two separately configured files. Install this logger, not
// its two children, as the message handler.
class DualFileLogger : public Logger
{
    Q_OBJECT

public:
    DualFileLogger(QSettings* firstSettings, QSettings* secondSettings, int refreshPeriodMs = 10000,
                   QObject* parent = nullptr);
    ~DualFileLogger() override;

    void log(QtMsgType type, const QString& message, const QString& file = QString(),
             const QString& function = QString(), int line = 0) override;
    void clear(bool buffer = true, bool variables = true) override;

private:
    FileLogger* first_logger_;   // child
    FileLogger* second_logger_;  // child
};

}  // namespace vexa::pc
