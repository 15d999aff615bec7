#include "main/CommandLine.h"

#include "comm/GlobalParams.h"

namespace vexa::pc {

namespace {

// Qt's own options, read by the application object before the command line is (those Qt knows
// are gone from it then, but not, for instance, an X11 option under another platform), and
// whether each takes a value as the next argument or after "=".
struct QtOption
{
    const char* name;
    bool takesValue;
};

constexpr QtOption kQtOptions[] = {
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qwindowgeometry", true},
    {"-geometry", true},
    {"-qwindowtitle", true},
    {"-title", true},
    {"-qwindowicon", true},
    {"-icon", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-session", true},
    {"-display", true},
    {"-name", true},
    {"-visual", true},
    {"-ncols", true},
    {"-cmap", true},
    {"-qmljsdebugger", true},
    {"-reverse", false},
    {"-widgetcount", false},
    {"-nograb", false},
    {"-dograb", false},
    {"-sync", false},
    {"-testability", false},
};

// The arguments `argument` takes from the command line as a Qt option: 0 when it is none.
int qtOptionLength(const QString& argument)
{
    for (const QtOption& option : kQtOptions) {
        const QLatin1String name(option.name);
        if (argument == name)
            return option.takesValue ? 2 : 1;
        if (option.takesValue && argument.startsWith(name + QLatin1Char('=')))
            return 1;
    }
    return 0;
}

}  // namespace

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
        } else if (const int length = qtOptionLength(argument)) {
            i += length - 1;
        } else {
            result.exitNow = true;
            result.exitCode = 2;
            result.toStderr = true;
            result.output = QStringLiteral("Unknown argument: %1\n\n").arg(argument) + helpText();
        }
    }
    return result;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "--help, -h: Get list of available commands. \n\n"
        "--log_std: Output log to std\n\n"
        "--version, -V: Get current version.\n\n"
        "Environment:\n"
        "  KALVEN_PLATFORM=linux|sim  where the cameras come from: USB cameras through udev and\n"
        "                             the uvcvideo driver (linux, the default), or simulated\n"
        "                             cameras (sim), whose settings, logs and firmware store\n"
        "                             are kept apart in ~/.local/share/KALVEN_Vistrel_sim\n"
        "  KALVEN_SIM=LIST            simulated cameras attached at start, e.g.\n"
        "                             vuro,sela4k@0x14200000\n"
        "  KALVEN_SIM_TRACE=FILE      every control request of the simulated cameras as JSON\n"
        "                             lines\n"
        "  KALVEN_SIM_CONTROL=NAME    local socket that attaches, detaches and configures\n"
        "                             simulated cameras\n"
        "  KALVEN_TEST_UI_CONTROL=NAME  local socket through which a script acts as the user\n");
}

QString CommandLine::versionText()
{
    return QStringLiteral("KALVEN_Vistrel_%1\n").arg(GlobalParams::getPcSoftwareVer());
}

}  // namespace vexa::pc
