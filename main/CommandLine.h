#pragma once

#include <QString>
#include <QStringList>

namespace vexa::pc {

// What the command line asks for. Arguments are acted on in order: the first of "--help",
// "--version" or an argument the application does not know ends the reading, so "--log_std -h"
// prints the help. The options Qt itself takes ("-platform offscreen", "-style fusion", ...)
// are left to Qt.
struct CommandLine
{
    bool logStd = false;    // keep Qt's console output instead of the log file
    bool exitNow = false;   // print `output` and exit with `exitCode`
    int exitCode = 0;       // 2 for an argument the application does not know
    bool toStderr = false;  // `output` is an error and its usage
    QString output;

    // `arguments` includes the program name first.
    static CommandLine parse(const QStringList& arguments);

    static QString helpText();
    static QString versionText();
};

}  // namespace vexa::pc
