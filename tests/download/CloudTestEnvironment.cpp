#include "tests/download/CloudTestEnvironment.h"

#include "tests/support/TestSupport.h"

#include "comm/CloudTimings.h"
#include "comm/GlobalParams.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

namespace vexa::pc::test {

void setUpCloudTestEnvironment()
{
    // Outlives GlobalParams, which writes its settings file at process exit.
    static QTemporaryDir home;
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir + QStringLiteral("/config"));
    QDir().mkpath(dataDir + QStringLiteral("/firmware"));
    writeFile(dataDir + QStringLiteral("/config/kalven_macos.ini"),
              readFile(sourceDir() + QStringLiteral("/config/kalven_macos.ini")));
    GlobalParams::get();
    CloudTimings::setForTesting(kTestConnectingMs, kTestJobGuardMs, kTestDownloadSilenceMs);
}

QByteArray machineIdText()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    const int zero = id.indexOf('\0');
    return zero < 0 ? id : id.left(zero);
}

}  // namespace vexa::pc::test
