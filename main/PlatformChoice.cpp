#include "main/PlatformChoice.h"

#include "platform/Platform.h"
#include "sim/bus/SimBackend.h"

#include <QtDebug>

namespace vexa::pc {

namespace {

bool simulatedChosen()
{
    return qEnvironmentVariable(platform::kPlatformEnv) == QLatin1String("sim");
}

}  // namespace

// The one place where the process chooses between the real system and the simulated camera.
void installPlatformBackend()
{
    const QString wanted = qEnvironmentVariable(platform::kPlatformEnv, QStringLiteral("linux"));
    if (simulatedChosen()) {
        platform::installBackend(sim::SimBackend::fromEnvironment());
        qInfo() << "Platform backend: sim";
        return;
    }
    if (wanted != QLatin1String("linux")) {
        qWarning() << "Unknown platform backend" << wanted << "- using linux";
    }
    platform::installBackend(platform::createLinuxBackend());
    qInfo() << "Platform backend: linux";
}

QString applicationNameForPlatform()
{
    return simulatedChosen() ? QStringLiteral("KALVEN_Vistrel_sim")
                             : QStringLiteral("KALVEN_Vistrel");
}

}  // namespace vexa::pc
