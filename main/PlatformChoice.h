#pragma once

#include <QString>

namespace vexa::pc {

// Installs the platform backend that KALVEN_PLATFORM names ("linux", the default, or "sim").
void installPlatformBackend();

// The application's name, which names its data folder: with simulated cameras
// ("KALVEN_Vistrel_sim") their settings, logs and firmware store stay out of the real cameras'.
QString applicationNameForPlatform();

}  // namespace vexa::pc
