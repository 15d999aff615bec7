#include "tests/cloud/CloudTestEnvironment.h"

#include "tests/support/TestSupport.h"

#include "cloud/CloudTimings.h"
#include "comm/GlobalParams.h"

#include <QSysInfo>

namespace vexa::pc::test {

void setUpCloudTestEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    usePrivateDataFolder(readFile(sourceDir() + QStringLiteral("/config/kalven_macos.ini")));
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
