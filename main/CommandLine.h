#pragma once

#include <QString>
#include <QStringList>

namespace vexa::pc {

// What the command line asks for. Arguments are acted on in order, so "--log_std -h" prints
// the help; unknown arguments are ignored.
struct CommandLine
{
    bool logStd = false;   // keep Qt's console output instead of the log file
    bool exitNow = false;  // print `output` and exit with 0
    QString output;

    // `arguments` includes the program name first.
    static CommandLine parse(const QStringList& arguments);

    static QString helpText();
    static QString versionText();
};

}  // namespace vexa::pc
