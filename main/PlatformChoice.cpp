#include "main/PlatformChoice.h"

#include "platform/Platform.h"

#include <QtDebug>

#ifdef KALVEN_HAVE_SIM
#include "sim/SimBackend.h"
#endif

namespace vexa::pc {

// The one place where the process chooses between the real system and the simulated camera.
void installPlatformBackend()
{
    const QString wanted = qEnvironmentVariable(platform::kPlatformEnv, QStringLiteral("linux"));
    if (wanted == QLatin1String("sim")) {
#ifdef KALVEN_HAVE_SIM
        platform::installBackend(sim::SimBackend::fromEnvironment());
        qInfo() << "Platform backend: sim";
        return;
#else
        qWarning() << "Platform backend sim is not part of this build, using linux";
#endif
    } else if (wanted != QLatin1String("linux")) {
        qWarning() << "Unknown platform backend" << wanted << "- using linux";
    }
    platform::installBackend(platform::createLinuxBackend());
    qInfo() << "Platform backend: linux";
}

}  // namespace vexa::pc
