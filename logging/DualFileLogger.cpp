#include "logging/DualFileLogger.h"

#include "logging/FileLogger.h"

namespace vexa::pc {

DualFileLogger::DualFileLogger(QSettings* firstSettings, QSettings* secondSettings,
                               int refreshPeriodMs, QObject* parent)
    : Logger(parent)
    , first_logger_(new FileLogger(firstSettings, refreshPeriodMs, this))
    , second_logger_(new FileLogger(secondSettings, refreshPeriodMs, this))
{
}

DualFileLogger::~DualFileLogger()
{
    uninstallMsgHandler();
}

void DualFileLogger::log(QtMsgType type, const QString& message, const QString& file,
                         const QString& function, int line)
{
    first_logger_->log(type, message, file, function, line);
    second_logger_->log(type, message, file, function, line);
}

void DualFileLogger::clear(bool buffer, bool variables)
{
    first_logger_->clear(buffer, variables);
    second_logger_->clear(buffer, variables);
}

}  // namespace vexa::pc
