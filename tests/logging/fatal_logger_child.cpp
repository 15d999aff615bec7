// Started by the file logger test: installs a file logger on the logging configuration named by
// the first argument, logs a debug line (which the logger leaves in the file's buffer) and then
// a fatal message, which must reach the file, after the debug line, before the process aborts.
#include "logging/FileLogger.h"

#include <QCoreApplication>
#include <QSettings>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QSettings settings(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("logging"));
    vexa::pc::FileLogger logger(&settings, 0);
    logger.installMsgHandler();
    qDebug("kept in the buffer");
    qFatal("last words");
    return 0;
}
