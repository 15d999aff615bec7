#include "main/CommandLine.h"

#include "comm/GlobalParams.h"

namespace vexa::pc {

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine result;
    for (int i = 1; i < arguments.size() && !result.exitNow; ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--log_std")) {
            result.logStd = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            result.exitNow = true;
            result.output = helpText();
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-V")) {
            result.exitNow = true;
            result.output = versionText();
        }
    }
    return result;
}

QString CommandLine::helpText()
{
    return QStringLiteral("--help, -h: Get list of available commands. \n\n"
                          "--log_std: Output log to std\n\n"
                          "--version, -V: Get current version.\n");
}

QString CommandLine::versionText()
{
    // __DATE__ has the form "Aug  1 2022" and __TIME__ "09:39:09".
    return QStringLiteral("KALVEN_Vistrel_%1,   Build Time: %2, %3\n")
        .arg(GlobalParams::getPcSoftwareVer(), QStringLiteral(__DATE__), QStringLiteral(__TIME__));
}

}  // namespace vexa::pc
