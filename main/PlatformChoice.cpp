#include "main/PlatformChoice.h"

#include "platform/Platform.h"
#include "sim/bus/SimBackend.h"

#include <QtDebug>

namespace vexa::pc {

// The one place where the process chooses between the real system and the simulated camera.
void installPlatformBackend()
{
    const QString wanted = qEnvironmentVariable(platform::kPlatformEnv, QStringLiteral("linux"));
    if (wanted == QLatin1String("sim")) {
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

}  // namespace vexa::pc
