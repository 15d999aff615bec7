#include "comm/GlobalParams.h"
#include "download/PackageStaging.h"
#include "download/PkgDownloader.h"
#include "logging/FileLogger.h"
#include "main/CommandLine.h"
#include "main/DataFolder.h"
#include "main/KALVENApp.h"
#include "main/LanguageChoice.h"
#include "main/PlatformChoice.h"
#include "main/SingleInstance.h"
#include "main/SystemReport.h"
#include "main/TerminationSignals.h"
#include "package/StoreWorkFolder.h"
#include "uvc/device/CameraStatus.h"
#include "uvc/device/UvcDevices.h"

#include <QLocale>
#include <QMetaEnum>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QtDebug>

#include <cstdio>

using namespace vexa::pc;

namespace {

const char* const kConsolePattern =
    "[%{time yyyyMMdd h:mm:ss.zzz} "
    "%{if-debug}D%{endif}%{if-info}I%{endif}%{if-warning}W%{endif}%{if-critical}C%{endif}"
    "%{if-fatal}F%{endif}] %{function}:%{line} - %{message}";

constexpr int kLogRefreshMs = 10000;

void installFileLogger(KALVENApp& app, const QString& dataDir)
{
    const QString path = DataFolder::configFile(dataDir, KALVENApp::installDir(),
                                                DataFolder::kLoggingFile);
    auto* settings = new QSettings(path, QSettings::IniFormat, &app);
    settings->beginGroup(QStringLiteral("logging"));
    auto* logger = new FileLogger(settings, kLogRefreshMs, &app);
    logger->installMsgHandler();
}

void chooseLanguage(GlobalParams& params)
{
    const QLocale locale = QLocale::system();
    qDebug() << "Country =" << QMetaEnum::fromType<QLocale::Country>().valueToKey(locale.country())
             << "; Language ="
             << QMetaEnum::fromType<QLocale::Language>().valueToKey(locale.language());
    // Only a first run chooses; the value reaches the file with the next save.
    if (params.language_type < 0)
        params.language_type = languageTypeForLocale(locale);
}

// "--help", "--version" and an unknown argument only print, but the application object is made
// before the command line is read, and the GUI platform aborts where no display is reachable
// (a shell over ssh). Such a run gets a platform that needs no display.
void preferHeadlessPlatformForInformation(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (CommandLine::parse(arguments).exitNow && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Another run of this data folder is asked for its window and this one ends; the owner sweeps
// the work folders and unfinished downloads that a killed run left in the store.
bool takeDataFolder(SingleInstance& instance, const QString& dataDir)
{
    switch (instance.claim()) {
    case SingleInstance::Claim::AnotherRuns:
        std::fputs(QStringLiteral("KALVEN Vistrel is already running with the data folder %1: "
                                  "its window is brought forward.\n")
                       .arg(dataDir)
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        return false;
    case SingleInstance::Claim::Owner:
        StoreWorkFolder::sweep(dataDir + QStringLiteral("/firmware"));
        PackageStaging(dataDir + QStringLiteral("/firmware/")).sweep();
        break;
    case SingleInstance::Claim::Unchecked:
        break;
    }
    return true;
}

void registerQueuedTypes()
{
    qRegisterMetaType<PkgDownloader::InfoType>("PkgDownloader::InfoType");
    registerCameraStatusMetaType();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_MAC_WANTS_LAYER", "1");
    preferHeadlessPlatformForInformation(argc, argv);
    KALVENApp app(argc, argv);
    QCoreApplication::setApplicationName(applicationNameForPlatform());
    qSetMessagePattern(QLatin1String(kConsolePattern));

    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    DataFolder::prepare(dataDir, KALVENApp::installDir());

    const CommandLine commandLine = CommandLine::parse(QCoreApplication::arguments());
    if (commandLine.exitNow) {
        std::fputs(commandLine.output.toLocal8Bit().constData(),
                   commandLine.toStderr ? stderr : stdout);
        return commandLine.exitCode;
    }
    // Before the logger: a second run must not write into the first one's log files.
    SingleInstance instance(dataDir);
    if (!takeDataFolder(instance, dataDir))
        return 0;
    if (!commandLine.logStd)
        installFileLogger(app, dataDir);

    logSystemInfo();
    // The platform backend (real system or simulated camera) must be in place before the
    // camera list exists.
    installPlatformBackend();
    GlobalParams& params = GlobalParams::get();
    UvcDevices::get();

    qInfo().noquote() << "Software version:" << GlobalParams::getPcSoftwareVer();
    QCoreApplication::setApplicationVersion(GlobalParams::getPcSoftwareVer());
    chooseLanguage(params);
    registerQueuedTypes();
    logApplicationPaths(KALVENApp::installDir());

    app.init();
    QObject::connect(&instance, &SingleInstance::raiseRequested, &app, &KALVENApp::raiseMainWindow);
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app,
                     &KALVENApp::endOnSignal);
    const int exitCode = app.exec();
    app.closeMainWindow();
    qInfo() << "Application exits with code" << exitCode;
    return exitCode;
}
